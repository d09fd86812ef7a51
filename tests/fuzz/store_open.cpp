// The store opened over a file of any bytes, as the game opens its save at a start. It must
// open (a damaged file moved aside whole, a new store in its place), answer reads of any kind,
// take writes, and open again holding them, with nothing more moved aside.
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/prefs/SqlitePrefStore.h"

namespace {

namespace fs = std::filesystem;

engine::Log& QuietLog() {
  static engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  return log;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "store opener: %s\n", what);
  for (const std::string& line : QuietLog().TakeCaptured()) std::fprintf(stderr, "  log: %s\n", line.c_str());
  std::abort();
}

constexpr std::string_view kFolderPrefix = "brikora-fuzz-store-";

// The folders of earlier runs whose process has gone without removing its own (a finding, an
// interrupt, libFuzzer's child processes).
void RemoveStaleFolders(const fs::path& base) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kFolderPrefix)) continue;
    int pid = 0;
    const char* last = name.data() + name.size();
    const auto parsed = std::from_chars(name.data() + kFolderPrefix.size(), last, pid);
    if (parsed.ec != std::errc() || parsed.ptr != last || pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    fs::remove_all(entry.path(), ec);
  }
}

// One folder for the whole run, in memory where there is /dev/shm; emptied for every input.
const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    RemoveStaleFolders(base);
    fs::path made = base / (std::string(kFolderPrefix) + std::to_string(::getpid()));
    fs::create_directories(made);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Folder(), ignored);
    });
    return made;
  }();
  return folder;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int CopiesIn(const fs::path& folder) {
  int copies = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) ++copies;
  }
  return copies;
}

}  // namespace

// SQLite as Debian builds it has no small-block allocator of its own: its every allocation goes
// through AddressSanitizer's. A 16 MB quarantine still holds the blocks freed over several inputs,
// but is reused while it is in the cache instead of faulting in fresh pages (a tenth faster).
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }  // NOLINT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& folder = Folder();
  (void)QuietLog().TakeCaptured();
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  const fs::path path = folder / "prefs.db";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  {
    std::unique_ptr<engine::SqlitePrefStore> store = engine::SqlitePrefStore::Open(path, QuietLog());
    if (!store) Fail("no store over a damaged file in a folder that can be written");
    for (std::string_view key :
         {"EcoPack", "LastSavedLevel", "GameStartCount", "lastGivenGiftDate", "wide"}) {
      (void)store->GetString(key);
      (void)store->GetInt(key);
      (void)store->GetFloat(key);
      (void)store->GetRaw(key);
      (void)store->HasKey(key);
    }
    // A file moved aside is the file as it was.
    const fs::path copy = folder / "prefs.db.corrupt-1";
    if (fs::exists(copy) && ReadAll(copy) != bytes) Fail("the damaged file was not kept whole");
    store->SetString("fuzz.text", "kept");
    store->SetInt("fuzz.int", 7);
    store->SetInts(std::array<engine::PrefStore::IntWrite, 2>{{{"fuzz.a", 1}, {"fuzz.b", 2}}});
    if (store->GetString("fuzz.text") != "kept" || store->GetInt("fuzz.int") != 7) {
      Fail("a write was not read back");
    }
  }
  const int copies = CopiesIn(folder);
  std::unique_ptr<engine::SqlitePrefStore> again = engine::SqlitePrefStore::Open(path, QuietLog());
  if (!again) Fail("the store's own file does not open");
  if (!again->Saves()) Fail("the store's own file does not save");
  if (again->GetString("fuzz.text") != "kept" || again->GetInt("fuzz.int") != 7 ||
      again->GetInt("fuzz.b") != 2) {
    Fail("a committed write was lost");
  }
  if (CopiesIn(folder) != copies) Fail("the store's own file was taken for damaged");
  return 0;
}
