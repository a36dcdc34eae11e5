#include "backup/backup_pass.h"

#include <algorithm>

#include "backup/backup_manifest.h"
#include "backup/backup_retention.h"
#include "backup/in_use_lock_file.h"
#include "platform/platform.h"
#include "world/settings_files.h"

namespace yx {

namespace {

// A snapshot overtaken by another process is taken again this many times in one pass.
constexpr int kSnapshotAttempts = 3;
constexpr std::string_view kOvertakenNote =
    "（另一个程序在备份读取时改写了它，副本不是同一时刻的，这次的副本不可用）";

bool IsAbsolute(const std::string& path) {
  return (!path.empty() && path[0] == '/') || (path.size() >= 2 && path[1] == ':');
}

}  // namespace

std::string RunFolderOf(const std::string& dataFolder) {
  std::string path = NormalPath(dataFolder);
  for (int level = 0; level < 2; ++level) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) break;
    path.resize(slash);
  }
  return path;
}

std::string BackupRoot(Store& store) {
  return BackupRootFor(
      store.Read(files::kDeployment, files::kDeploymentSection, files::kBackupRootKey),
      store.owner().folder());
}

std::string BackupRootFor(std::string_view configuredText, const std::string& dataFolder) {
  std::string configured = NormalPath(std::string(configuredText));
  if (configured.empty()) return DefaultBackupRoot(dataFolder);
  if (IsAbsolute(configured)) return configured;
  return RunFolderOf(dataFolder) + "/" + configured;
}

std::string HourFolderName(int hour) { return std::to_string(hour) + "：00"; }

BackupPassResult RunBackupPass(IniStore& store, const StopSignal& stop) {
  std::string root;
  LocalDateTime now;
  int64_t keepDays = 0;
  {
    Store settings = store.Open();
    root = BackupRoot(settings);
    now = settings.Now();
    keepDays = BackupKeepDays(settings);
  }
  std::string hourFolder = root + "/" + DayKeyOf(now) + "/" + HourFolderName(now.hour);
  std::string manifestPath = hourFolder + "/" + std::string(kManifestFile);
  BackupManifest manifest{FolderName(store.folder()), CopyTimeText(now), {}};
  if (!platform::CreateDirectories(hourFolder)) return {false, hourFolder, {}, {}};
  if (!platform::RemoveTree(manifestPath)) return {false, manifestPath, {}, {}};
  std::string copyFolder = hourFolder + "/" + manifest.folderName;
  // Removing the earlier copy must never reach the data folder itself, however the root is
  // named.
  if (IsWithin(NormalPath(store.folder()), copyFolder) || !platform::RemoveTree(copyFolder)) {
    return {false, copyFolder, {}, {}};
  }
  // The lock is held only to list the files and take the snapshot; the files are read, written
  // and hashed afterwards, each as it was at that moment. Another process on the folder may
  // overtake a snapshot (a file it rewrote whole, a journal it emptied before this process saw
  // its records): the copy is then not of one moment and is taken again from a new snapshot.
  CopyResult copy;
  FolderListing listing;
  bool overtaken = false;
  for (int attempt = 0;
       attempt == 0 || (overtaken && attempt < kSnapshotAttempts && !stop.IsRaised()); ++attempt) {
    if (attempt > 0 && !platform::RemoveTree(copyFolder)) return {false, copyFolder, {}, {}};
    std::shared_ptr<FolderSnapshot> snapshot = store.Snapshot([&] {
      listing = ListFolderCopy(store.folder(), hourFolder, {root, InUseLockPath(store.folder())});
      return listing.Files();
    });
    copy = CopyListed(
        listing, [&](const std::string& file) { return snapshot->Take(file); }, stop);
    overtaken = snapshot->Overtaken();
  }
  if (overtaken) {
    return {false, copy.failedPath + std::string(kOvertakenNote), {}, copy.skippedLinks};
  }
  if (!copy.ok) return {false, copy.failedPath, {}, copy.skippedLinks};
  manifest.files = std::move(copy.files);
  // In name order, so that two manifests of the same folder read alike.
  std::sort(manifest.files.begin(), manifest.files.end(),
            [](const CopiedFile& a, const CopiedFile& b) { return a.path < b.path; });
  if (!WriteManifest(hourFolder, manifest)) return {false, manifestPath, {}, {}};
  RetentionResult retention = RemoveExpiredBackups(root, now, keepDays);
  return {true, {}, RetentionLogLine(keepDays, retention), copy.skippedLinks};
}

}  // namespace yx
