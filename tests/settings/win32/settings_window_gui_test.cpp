// Drives the real settings window of the plug-in DLL the way an operator would: a small host
// loads a copy of the DLL from a fresh run folder, hands it a function table whose 输出日志
// records every line, opens the window through Setting and then uses its controls from this
// thread while the window runs on its own. Screenshots of the window (and of its message box)
// are saved for a person to look at.
//
//   settings_window_gui_test <plug-in DLL> <screenshot path prefix>
//
// Needs a desktop: under Wine, run it on a virtual X display (see run_settings_window_gui_test.sh).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::wstring gPluginPath;
std::wstring gScreenshotPrefix;

// --- Texts ---------------------------------------------------------------------------------

std::string Gbk(const std::wstring& wide) {
  int size = ::WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                   nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), size,
                        nullptr, nullptr);
  return bytes;
}

std::wstring FromGbk(const std::string& bytes) {
  int size =
      ::MultiByteToWideChar(936, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(936, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
  return wide;
}

// --- The host's log ------------------------------------------------------------------------

std::mutex gLogMutex;
std::vector<std::wstring> gLog;

extern "C" const char* __stdcall HostLog(const char* text) {
  std::lock_guard lock(gLogMutex);
  gLog.push_back(FromGbk(text == nullptr ? "" : text));
  return "";
}

std::vector<std::wstring> LogLines() {
  std::lock_guard lock(gLogMutex);
  return gLog;
}

// The log without the lines the backup worker writes on its own schedule (its start line after
// 5 s of real time, its report after each pass).
std::vector<std::wstring> WithoutWorkerLines(std::vector<std::wstring> lines) {
  std::erase_if(lines, [](const std::wstring& line) {
    return line == L"『修仙备份』→启动了一个循环线程！" || line == L"『修仙备份』→自动备份成功" ||
           line.starts_with(L"『修仙备份』→自动备份失败：");
  });
  return lines;
}

// --- Waiting for the window's thread --------------------------------------------------------

// The window runs on another thread, so what this thread caused shows up a moment later.
bool Eventually(const std::function<bool()>& condition) {
  // Generous: on a loaded machine Wine can take many seconds to show a window.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ::Sleep(20);
  }
  return true;
}

// --- Windows --------------------------------------------------------------------------------

std::wstring TextOf(HWND window) {
  std::wstring text(512, L'\0');
  LRESULT length =
      ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

struct WindowSearch {
  std::wstring className;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTopWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  if (::IsWindowVisible(window) &&
      _wcsicmp(ClassOf(window).c_str(), search->className.c_str()) == 0) {
    search->found.push_back(window);
  }
  return TRUE;
}

// The visible top-level windows of a class.
std::vector<HWND> TopWindows(const std::wstring& className) {
  WindowSearch search{className, {}};
  ::EnumWindows(&CollectTopWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM parameter) {
  reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
  return TRUE;
}

struct Control {
  HWND window;
  std::wstring className;
  RECT box;  // in the parent's client coordinates
};

std::vector<Control> Children(HWND parent) {
  std::vector<HWND> windows;
  ::EnumChildWindows(parent, &CollectChild, reinterpret_cast<LPARAM>(&windows));
  std::vector<Control> controls;
  for (HWND window : windows) {
    RECT box;
    ::GetWindowRect(window, &box);
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&box), 2);
    controls.push_back({window, ClassOf(window), box});
  }
  return controls;
}

HWND MessageBoxOf(HWND owner) {
  for (HWND box : TopWindows(L"#32770")) {
    if (::GetWindow(box, GW_OWNER) == owner) return box;
  }
  return nullptr;
}

// The texts and the visible buttons of a message box.
struct MessageBoxContents {
  std::vector<std::wstring> texts;
  std::vector<HWND> buttons;
  bool says(const std::wstring& text) const {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

MessageBoxContents ContentsOf(HWND box) {
  MessageBoxContents contents;
  for (const Control& control : Children(box)) {
    if (::IsWindowVisible(control.window) && _wcsicmp(control.className.c_str(), L"Button") == 0) {
      contents.buttons.push_back(control.window);
    }
    contents.texts.push_back(TextOf(control.window));
  }
  return contents;
}

// What an operator's keyboard does: select all, then type.
void Type(HWND edit, const std::wstring& text) {
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  for (wchar_t c : text) ::SendMessageW(edit, WM_CHAR, c, 0);
}

// A click is posted: the window's thread handles it (and may show a modal message box) while
// this thread goes on watching.
void Click(HWND button) { ::PostMessageW(button, BM_CLICK, 0, 0); }

// --- Screenshots ----------------------------------------------------------------------------

// What the screen shows inside the window's frame, as a 24-bit BMP.
bool SaveScreenshot(HWND window, const std::wstring& path) {
  ::RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ::Sleep(500);  // let the window's thread finish painting
  RECT box;
  ::GetWindowRect(window, &box);
  int width = box.right - box.left, height = box.bottom - box.top;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, screen, box.left, box.top, SRCCOPY);
  ::SelectObject(memory, old);

  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;  // bottom-up, as BMP files store it
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  int rowBytes = (width * 3 + 3) / 4 * 4;
  std::vector<char> pixels(static_cast<size_t>(rowBytes) * height);
  int rows = ::GetDIBits(memory, bitmap, 0, height, pixels.data(),
                         reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  if (rows != height) return false;

  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  header.biSizeImage = static_cast<DWORD>(pixels.size());
  std::ofstream out(std::filesystem::path(path), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  return static_cast<bool>(out);
}

// --- The plug-in ----------------------------------------------------------------------------

class Plugin {
 public:
  using Init = int32_t(__stdcall*)(char*, char*, const char*);
  using Life = int32_t(__stdcall*)();
  using Call = void(__stdcall*)();

  explicit Plugin(const std::filesystem::path& file) : module_(::LoadLibraryW(file.c_str())) {
    if (!module_) return;
    init = Export<Init>("Init");
    enable = Export<Life>("Enable");
    disable = Export<Life>("Disable");
    uninit = Export<Call>("Uninit");
    setting = Export<Call>("Setting");
  }
  ~Plugin() {
    if (module_) ::FreeLibrary(module_);
  }
  bool loaded() const { return module_ && init && enable && disable && uninit && setting; }

  Init init = nullptr;
  Life enable = nullptr;
  Life disable = nullptr;
  Call uninit = nullptr;
  Call setting = nullptr;

 private:
  template <typename Function>
  Function Export(const char* name) const {
    // Through the generic function pointer type, which converts to any other without warning.
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(::GetProcAddress(module_, name)));
  }
  HMODULE module_;
};

// A run folder of its own for the DLL copy, so its data folder starts empty.
class RunFolder {
 public:
  RunFolder() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    path_ = std::filesystem::path(temp) / (L"yx-gui-" + std::to_wstring(::GetCurrentProcessId()) +
                                           L"-" + std::to_wstring(::GetTickCount()));
    std::filesystem::create_directories(path_);
  }
  ~RunFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path Data(const std::wstring& relative) const {
    return path_ / L"插件数据" / L"云岫问道录" / relative;
  }
  std::wstring ReadData(const std::wstring& relative) const {
    std::ifstream in(Data(relative), std::ios::binary);
    return FromGbk(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  void WriteData(const std::wstring& relative, const std::wstring& text) const {
    std::filesystem::create_directories(Data(relative).parent_path());
    std::ofstream out(Data(relative), std::ios::binary);
    out << Gbk(text);
  }

 private:
  std::filesystem::path path_;
};

// One control the window must have: its kind, place, size and text.
struct Expected {
  const wchar_t* className;
  RECT box;  // left, top, right, bottom
  const wchar_t* text;
};

const Expected kLayout[] = {
    {L"Static", {-24, -8, 160, 128}, L""},
    {L"Static", {184, 24, 504, 96}, L"云岫问道录"},
    {L"Static", {32, 136, 144, 160}, L"获得修为下限"},
    {L"Edit", {32, 168, 144, 208}, L"2500"},
    {L"Button", {152, 176, 216, 200}, L"设置"},
    {L"Static", {32, 240, 144, 264}, L"获得修为上限"},
    {L"Edit", {32, 272, 144, 312}, L"5000"},
    {L"Button", {152, 280, 216, 304}, L"设置"},
    {L"Static", {264, 136, 376, 160}, L"获得灵石下限"},
    {L"Edit", {264, 168, 376, 208}, L"2500"},
    {L"Button", {392, 176, 456, 200}, L"设置"},
    {L"Static", {264, 232, 376, 256}, L"获得灵石上限"},
    {L"Edit", {264, 264, 376, 304}, L"5000"},
    {L"Button", {392, 272, 456, 296}, L"设置"},
    {L"Button", {440, 312, 536, 336}, L"修仙自动备份"},
};
constexpr size_t kPicture = 0, kTitle = 1, kFirstEdit = 3, kFirstButton = 4, kBackupBox = 14;

constexpr wchar_t kWindowClass[] = L"YunxiuWendaoluSettings";

TEST(SettingsWindow, BehavesAsTheOperatorExpects) {
  RunFolder run;
  std::filesystem::path plugin = run.path() / L"yunxiu.dll";
  ASSERT_TRUE(std::filesystem::copy_file(gPluginPath, plugin));
  // Keep any backup the worker might make inside the run folder.
  run.WriteData(L"修仙设置/部署.ini",
                L"[部署]\r\n备份目录=" + (run.path() / L"备份").wstring() + L"\r\n");

  Plugin dll(plugin);
  ASSERT_TRUE(dll.loaded());
  char name[256] = {}, description[256] = {};
  std::string table =
      Gbk(L"{\"输出日志\":" + std::to_wstring(reinterpret_cast<uintptr_t>(&HostLog)) + L"}");
  ASSERT_EQ(dll.init(name, description, table.c_str()), 1);
  dll.enable();

  // Setting returns at once; the window appears on its own thread.
  dll.setting();
  HWND window = nullptr;
  ASSERT_TRUE(Eventually([&] {
    std::vector<HWND> windows = TopWindows(kWindowClass);
    window = windows.empty() ? nullptr : windows[0];
    return window != nullptr;
  }));
  dll.setting();  // a second call brings the same window forward instead of opening another
  ASSERT_TRUE(Eventually([&] { return ::GetForegroundWindow() == window; }));
  EXPECT_EQ(TopWindows(kWindowClass), std::vector<HWND>{window});

  RECT frame;
  ::GetWindowRect(window, &frame);
  EXPECT_EQ(frame.left, 50);
  EXPECT_EQ(frame.top, 50);
  EXPECT_EQ(frame.right - frame.left, 566);
  EXPECT_EQ(frame.bottom - frame.top, 378);
  EXPECT_EQ(TextOf(window), L"云岫问道录");

  // Every control in its place with its text; the editors filled from the fresh settings.
  std::vector<Control> controls = Children(window);
  ASSERT_EQ(controls.size(), std::size(kLayout));
  HWND found[std::size(kLayout)] = {};
  for (size_t i = 0; i < std::size(kLayout); ++i) {
    const Expected& want = kLayout[i];
    for (const Control& control : controls) {
      if (EqualRect(&control.box, &want.box) &&
          _wcsicmp(control.className.c_str(), want.className) == 0) {
        found[i] = control.window;
      }
    }
    ASSERT_NE(found[i], nullptr) << "control " << i << " at " << want.box.left << ","
                                 << want.box.top;
    EXPECT_EQ(TextOf(found[i]), want.text) << "control " << i;
  }
  EXPECT_EQ(::SendMessageW(found[kBackupBox], BM_GETCHECK, 0, 0), BST_UNCHECKED);

  auto* picture =
      reinterpret_cast<HBITMAP>(::SendMessageW(found[kPicture], STM_GETIMAGE, IMAGE_BITMAP, 0));
  BITMAP pictureInfo{};
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(::GetObjectW(picture, sizeof pictureInfo, &pictureInfo), 0);
  EXPECT_EQ(pictureInfo.bmWidth, 184);
  EXPECT_EQ(pictureInfo.bmHeight, 136);

  LOGFONTW titleFont{};
  auto* font = reinterpret_cast<HFONT>(::SendMessageW(found[kTitle], WM_GETFONT, 0, 0));
  ASSERT_NE(::GetObjectW(font, sizeof titleFont, &titleFont), 0);
  EXPECT_STREQ(titleFont.lfFaceName, L"楷体");
  EXPECT_EQ(titleFont.lfHeight, -48);
  EXPECT_EQ(titleFont.lfWeight, FW_BOLD);

  EXPECT_TRUE(SaveScreenshot(window, gScreenshotPrefix + L".bmp"));

  // Type a bound and save it with its button: a message box confirms, the file holds it.
  Type(found[kFirstEdit], L"3000");
  EXPECT_EQ(TextOf(found[kFirstEdit]), L"3000");
  Click(found[kFirstButton]);
  HWND box = nullptr;
  ASSERT_TRUE(Eventually([&] { return (box = MessageBoxOf(window)) != nullptr; }));
  EXPECT_EQ(TextOf(box), L"云岫问道录");
  MessageBoxContents saved = ContentsOf(box);
  EXPECT_TRUE(saved.says(L"设置成功"));
  ASSERT_EQ(saved.buttons.size(), 1u);
  EXPECT_TRUE(SaveScreenshot(box, gScreenshotPrefix + L"-saved.bmp"));
  Click(saved.buttons[0]);
  ASSERT_TRUE(Eventually([&] { return MessageBoxOf(window) == nullptr; }));
  EXPECT_EQ(run.ReadData(L"修仙设置/获得修为.ini"), L"[获得修为]\r\n下限=3000\r\n上限=5000\r\n");

  // Another program that has just rewritten the file and still holds it open without sharing
  // keeps the save from reading it: the save fails, the box says so, and the file keeps what
  // that program wrote.
  const std::wstring handEdit = L"[获得修为]\r\n下限=35000\r\n上限=5000\r\n";
  {
    HANDLE held =
        ::CreateFileW(run.Data(L"修仙设置/获得修为.ini").c_str(), GENERIC_READ | GENERIC_WRITE,
                      /*dwShareMode=*/0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string bytes = Gbk(handEdit);
    DWORD written = 0;
    ASSERT_TRUE(
        ::WriteFile(held, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ASSERT_TRUE(::SetEndOfFile(held));
    Type(found[kFirstEdit], L"4000");
    Click(found[kFirstButton]);
    HWND failedBox = nullptr;
    EXPECT_TRUE(Eventually([&] { return (failedBox = MessageBoxOf(window)) != nullptr; }));
    MessageBoxContents failed = ContentsOf(failedBox);
    EXPECT_EQ(TextOf(failedBox), L"云岫问道录");
    EXPECT_TRUE(failed.says(L"设置失败"));
    EXPECT_FALSE(failed.says(L"设置成功"));
    EXPECT_EQ(failed.buttons.size(), 1u);
    EXPECT_TRUE(SaveScreenshot(failedBox, gScreenshotPrefix + L"-failed.bmp"));
    for (HWND button : failed.buttons) Click(button);
    EXPECT_TRUE(Eventually([&] { return MessageBoxOf(window) == nullptr; }));
    ::CloseHandle(held);
  }
  EXPECT_EQ(run.ReadData(L"修仙设置/获得修为.ini"), handEdit);
  Type(found[kFirstEdit], L"3000");
  Click(found[kFirstButton]);
  ASSERT_TRUE(Eventually([&] { return (box = MessageBoxOf(window)) != nullptr; }));
  EXPECT_TRUE(ContentsOf(box).says(L"设置成功"));
  Click(ContentsOf(box).buttons.at(0));
  ASSERT_TRUE(Eventually([&] { return MessageBoxOf(window) == nullptr; }));

  // Ticking switches the backup on without a word of its own; unticking switches it off and
  // says so. The worker the tick started announces itself after its start delay, which a slow
  // machine may reach before the untick: its lines are the worker's, not the check box's.
  Click(found[kBackupBox]);
  EXPECT_TRUE(Eventually(
      [&] { return run.ReadData(L"修仙设置/修仙备份.ini") == L"[修仙备份]\r\n状态=真\r\n"; }));
  EXPECT_EQ(::SendMessageW(found[kBackupBox], BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(WithoutWorkerLines(LogLines()), std::vector<std::wstring>{});
  Click(found[kBackupBox]);
  const std::wstring switchedOff = L"『修仙备份』→关闭修仙自动备份成功！";
  EXPECT_TRUE(Eventually([&] {
    std::vector<std::wstring> lines = LogLines();
    return std::find(lines.begin(), lines.end(), switchedOff) != lines.end();
  }));
  EXPECT_EQ(run.ReadData(L"修仙设置/修仙备份.ini"), L"[修仙备份]\r\n状态=假\r\n");
  EXPECT_EQ(::SendMessageW(found[kBackupBox], BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(WithoutWorkerLines(LogLines()), std::vector<std::wstring>{switchedOff});

  // Closed and opened again, the window shows what was saved; Uninit closes it.
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Eventually([&] { return !::IsWindow(window); }));
  dll.setting();
  ASSERT_TRUE(Eventually([&] { return !TopWindows(kWindowClass).empty(); }));
  HWND reopened = TopWindows(kWindowClass)[0];
  ASSERT_TRUE(Eventually([&] { return Children(reopened).size() == std::size(kLayout); }));
  HWND reopenedButton = nullptr;
  for (const Control& control : Children(reopened)) {
    if (EqualRect(&control.box, &kLayout[kFirstEdit].box)) {
      EXPECT_EQ(TextOf(control.window), L"3000");
    }
    if (EqualRect(&control.box, &kLayout[kFirstButton].box)) reopenedButton = control.window;
  }

  // Uninit closes the window even while its message box waits for the operator.
  ASSERT_NE(reopenedButton, nullptr);
  Click(reopenedButton);
  ASSERT_TRUE(Eventually([&] { return MessageBoxOf(reopened) != nullptr; }));
  dll.disable();
  dll.uninit();
  EXPECT_TRUE(TopWindows(kWindowClass).empty());
  EXPECT_EQ(MessageBoxOf(reopened), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: settings_window_gui_test <plug-in DLL> <screenshot prefix>\n");
    return 2;
  }
  int wideCount = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &wideCount);
  gPluginPath = wide[wideCount - 2];
  gScreenshotPrefix = wide[wideCount - 1];
  ::LocalFree(wide);
  return RUN_ALL_TESTS();
}
