// The Win32 settings window: a fixed 566 x 378 window at (50, 50) with the picture, the title,
// four bound editors with their save buttons and the backup check box. What the controls do is
// the SettingsPanel's; this file only lays them out and forwards their events.
//
// The window lives on a thread of its own, so the host's Setting call returns at once, and it
// has no owner. One window at most: the state below is the one slot, guarded by its mutex.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE  // the wide forms of the system's resource names (IDC_ARROW)
#endif
#include "settings/settings_window.h"

#include <windows.h>

#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "platform/win32/wide_text.h"
#include "settings/win32/settings_resources.h"

namespace yx {

namespace {

using platform::win32::Utf8FromWide;
using platform::win32::WideFromUtf8;

constexpr wchar_t kClassName[] = L"YunxiuWendaoluSettings";
constexpr int kLeft = 50, kTop = 50, kWidth = 566, kHeight = 378;

// Control identifiers: the i-th editor, its button and its label share the index.
constexpr int kPictureId = 100;
constexpr int kTitleId = 101;
constexpr int kLabelId = 110;
constexpr int kEditId = 120;
constexpr int kButtonId = 130;
constexpr int kBackupBoxId = 140;

struct Box {
  int x, y, width, height;
};

// Where each bound's label, editor and button sit, in the order of kSettingsEntries.
struct BoundLayout {
  Box label, edit, button;
};
constexpr BoundLayout kBoundLayouts[kSettingsEntries.size()] = {
    {{32, 136, 112, 24}, {32, 168, 112, 40}, {152, 176, 64, 24}},
    {{32, 240, 112, 24}, {32, 272, 112, 40}, {152, 280, 64, 24}},
    {{264, 136, 112, 24}, {264, 168, 112, 40}, {392, 176, 64, 24}},
    {{264, 232, 112, 24}, {264, 264, 112, 40}, {392, 272, 64, 24}},
};
constexpr Box kPictureBox{-24, -8, 184, 136};
constexpr Box kTitleBox{184, 24, 320, 72};
constexpr Box kBackupBox{440, 312, 96, 24};

// The one window and its thread.
struct Slot {
  // A window thread still running when the process ends is gone already; let it go.
  ~Slot() {
    if (thread.joinable()) thread.detach();
  }
  std::mutex mutex;
  std::thread thread;
  bool open = false;            // the window exists or is being made
  HWND window = nullptr;        // set once the window exists
  bool closeRequested = false;  // a window still being made is closed as soon as it exists
};
Slot& TheSlot() {
  static Slot slot;
  return slot;
}

// Called as the window goes: from here on its thread only winds down, so a new Setting may
// open a new window at once.
void FreeSlot() {
  Slot& slot = TheSlot();
  std::lock_guard lock(slot.mutex);
  slot.window = nullptr;
  slot.open = false;
}

HMODULE ThisModule() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

HFONT MakeFont(int pixelHeight, int weight, const wchar_t* face) {
  return ::CreateFontW(-pixelHeight, /*cWidth=*/0, /*cEscapement=*/0, /*cOrientation=*/0, weight,
                       /*bItalic=*/FALSE, /*bUnderline=*/FALSE, /*bStrikeOut=*/FALSE,
                       GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face);
}

std::wstring WindowText(HWND control) {
  std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

class SettingsWindow {
 public:
  explicit SettingsWindow(const SettingsPanel& panel) : panel_(panel) {}
  ~SettingsWindow() {
    if (picture_) ::DeleteObject(picture_);
    if (titleFont_) ::DeleteObject(titleFont_);
    if (bodyFont_) ::DeleteObject(bodyFont_);
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      ::SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<SettingsWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self) {
      try {
        if (std::optional<LRESULT> handled = self->Handle(window, message, wParam, lParam)) {
          return *handled;
        }
      } catch (...) {
        // Nothing may unwind through the system's window code.
      }
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

 private:
  std::optional<LRESULT> Handle(HWND window, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
      case WM_CREATE:
        window_ = window;
        CreateControls();
        Fill();
        return 0;
      case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) Clicked(LOWORD(wParam));
        return 0;
      case WM_CLOSE:
        ::DestroyWindow(window);
        return 0;
      case WM_DESTROY:
        FreeSlot();
        ::PostQuitMessage(0);
        return 0;
      default:
        return std::nullopt;
    }
  }

  HWND Add(const wchar_t* className, DWORD style, DWORD extendedStyle, int id, Box box,
           std::string_view text, HFONT font) {
    HWND control = ::CreateWindowExW(
        extendedStyle, className, WideFromUtf8(text).c_str(), WS_CHILD | WS_VISIBLE | style, box.x,
        box.y, box.width, box.height, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        ThisModule(), /*lpParam=*/nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), /*redraw=*/FALSE);
    return control;
  }

  void CreateControls() {
    titleFont_ = MakeFont(48, FW_BOLD, L"楷体");
    bodyFont_ = MakeFont(12, FW_NORMAL, L"宋体");
    picture_ = static_cast<HBITMAP>(::LoadImageW(
        ThisModule(), MAKEINTRESOURCEW(YX_SETTINGS_PICTURE), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));

    HWND picture =
        Add(L"STATIC", SS_BITMAP | SS_REALSIZECONTROL, 0, kPictureId, kPictureBox, "", bodyFont_);
    ::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_));
    Add(L"STATIC", SS_LEFT | SS_CENTERIMAGE, 0, kTitleId, kTitleBox, kSettingsTitle, titleFont_);

    for (size_t i = 0; i < kSettingsEntries.size(); ++i) {
      const BoundLayout& layout = kBoundLayouts[i];
      int index = static_cast<int>(i);
      Add(L"STATIC", SS_LEFT | SS_CENTERIMAGE, 0, kLabelId + index, layout.label,
          kSettingsEntries[i].label, bodyFont_);
      edits_[i] = Add(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kEditId + index,
                      layout.edit, "", bodyFont_);
      Add(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, kButtonId + index, layout.button,
          kSaveButtonText, bodyFont_);
    }
    backupBox_ = Add(L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, kBackupBoxId, kBackupBox,
                     kBackupToggleText, bodyFont_);
  }

  void Fill() {
    SettingsView view = panel_.Fill();
    for (size_t i = 0; i < kSettingsEntries.size(); ++i) {
      ::SetWindowTextW(edits_[i], WideFromUtf8(view.bounds[i]).c_str());
    }
    SetTicked(view.backupOn);
  }

  void SetTicked(bool ticked) {
    ::SendMessageW(backupBox_, BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
  }

  void Tell(std::string_view text) {
    ::MessageBoxW(window_, WideFromUtf8(text).c_str(), WideFromUtf8(kSettingsTitle).c_str(), MB_OK);
  }

  void Clicked(int id) {
    if (id >= kButtonId && id < kButtonId + static_cast<int>(kSettingsEntries.size())) {
      size_t index = static_cast<size_t>(id - kButtonId);
      bool saved = panel_.SaveEntry(index, Utf8FromWide(WindowText(edits_[index])));
      Tell(saved ? kSavedText : kSettingFailedText);
    } else if (id == kBackupBoxId) {
      // The box has already changed its state when the click arrives.
      bool ticked = ::SendMessageW(backupBox_, BM_GETCHECK, 0, 0) == BST_CHECKED;
      SetTicked(ticked);
      if (!panel_.SetBackup(ticked)) {
        SetTicked(panel_.Fill().backupOn);
        Tell(kSettingFailedText);
      }
    }
  }

  SettingsPanel panel_;
  HWND window_ = nullptr;
  HWND edits_[kSettingsEntries.size()] = {};
  HWND backupBox_ = nullptr;
  HFONT titleFont_ = nullptr;
  HFONT bodyFont_ = nullptr;
  HBITMAP picture_ = nullptr;
};

bool RegisterWindowClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &SettingsWindow::Procedure;
  windowClass.hInstance = ThisModule();
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The window thread: make the window and run its messages until it is closed.
void RunWindow(SettingsPanel panel) {
  Slot& slot = TheSlot();
  SettingsWindow settings(panel);
  HWND window = nullptr;
  if (RegisterWindowClass()) {
    window = ::CreateWindowExW(
        /*dwExStyle=*/0, kClassName, WideFromUtf8(kSettingsTitle).c_str(),
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kLeft, kTop, kWidth, kHeight,
        /*hWndParent=*/nullptr, /*hMenu=*/nullptr, ThisModule(), &settings);
  }
  if (!window) return FreeSlot();
  bool closeNow = false;
  {
    std::lock_guard lock(slot.mutex);
    closeNow = slot.closeRequested;
    if (!closeNow) slot.window = window;
  }
  if (closeNow) {
    ::DestroyWindow(window);
    return;
  }
  ::ShowWindow(window, SW_SHOWNORMAL);
  ::SetForegroundWindow(window);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!::IsDialogMessageW(window, &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
}

void BringToFront(HWND window) {
  if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
  ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  ::SetForegroundWindow(window);
}

}  // namespace

// Nothing here waits for the window's thread while holding the slot: that thread takes the
// slot itself as its window goes.
void OpenSettingsWindow(const SettingsPanel& panel) {
  Slot& slot = TheSlot();
  HWND openWindow = nullptr;
  std::thread previous;  // a window closed earlier leaves its thread winding down
  {
    std::lock_guard lock(slot.mutex);
    if (slot.open) {
      openWindow = slot.window;  // none yet while it is being made: it will come up in front
    } else {
      previous = std::move(slot.thread);
      slot.closeRequested = false;
      try {
        slot.thread = std::thread(RunWindow, panel);
        slot.open = true;
      } catch (const std::system_error&) {
        // No thread, no window: the host's call still returns normally.
      }
    }
  }
  if (previous.joinable()) previous.join();
  if (openWindow) BringToFront(openWindow);
}

void CloseSettingsWindow() {
  Slot& slot = TheSlot();
  std::thread thread;
  {
    std::lock_guard lock(slot.mutex);
    slot.closeRequested = true;
    if (slot.window) ::PostMessageW(slot.window, WM_CLOSE, 0, 0);
    thread = std::move(slot.thread);
  }
  if (thread.joinable()) thread.join();
}

}  // namespace yx
