#include "platform/sdl/desktop_files.h"

#include <cctype>
#include <fstream>

namespace platform::sdl {

namespace fs = std::filesystem;

namespace {

// One line of user-dirs.dirs: KEY="$HOME/Some Folder" or KEY="/absolute/path".
bool parse_user_dir(const std::string& line, std::string_view key, const fs::path& home, fs::path& out) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line.compare(i, key.size(), key) != 0) return false;
  i += key.size();
  // The '=' must follow at once, so the key XDG_PICTURES_DIR does not match a line that starts
  // with XDG_PICTURES_DIR2=.
  if (i >= line.size() || line[i] != '=') return false;
  std::string value = line.substr(i + 1);
  // The length check stops a lone quote from counting as both the opening and the closing one.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return false;
  value = value.substr(1, value.size() - 2);
  std::string unescaped;
  for (size_t k = 0; k < value.size(); ++k) {
    if (value[k] == '\\' && k + 1 < value.size()) ++k;
    unescaped += value[k];
  }
  if (unescaped.rfind("$HOME", 0) == 0) {
    const std::string rest = unescaped.substr(5);
    if (!rest.empty() && rest[0] != '/') return false;
    // relative_path() drops the leading slash: joining home with the absolute path /Pics would
    // discard home, while $HOME/Pics must land inside it.
    out = home / fs::path(rest).relative_path();
    return true;
  }
  if (!unescaped.empty() && unescaped[0] == '/') {
    out = unescaped;
    return true;
  }
  return false;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class DesktopFileHandle : public FileHandle {
 public:
  DesktopFileHandle(Clock& clock, fs::path path)
      : clock_(&clock),
        path_(std::move(path)),
        handler_(std::make_shared<std::function<void(Permission)>>()) {}
  [[nodiscard]] std::string url() const override { return file_url(path_); }
  void request_permission() override {
    // Answered later, and only while the handle (and so its handler) still exists.
    std::weak_ptr<std::function<void(Permission)>> handler = handler_;
    // The function is looked up when the call runs, so one set after the request is still called;
    // with none set, nothing happens.
    clock_->post([handler] {
      if (auto h = handler.lock(); h && *h) (*h)(Permission::kGranted);
    });
  }
  void on_permission(std::function<void(Permission)> fn) override { *handler_ = std::move(fn); }

 private:
  Clock* clock_;
  fs::path path_;
  std::shared_ptr<std::function<void(Permission)>> handler_;
};

class DesktopSaveDialog : public SaveDialog {
 public:
  explicit DesktopSaveDialog(SaveWorker& worker) : worker_(&worker) {}
  void save(std::vector<uint8_t> bytes, const std::string& default_name) override {
    worker_->enqueue(std::move(bytes), default_name);
  }

 private:
  SaveWorker* worker_;
};

}  // namespace

fs::path user_dir(std::string_view key, std::string_view fallback, const Env& env) {
  const char* home_env = env("HOME");
  if (!home_env || !*home_env) return {};
  const fs::path home = home_env;
  const char* config_env = env("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored in favour of ~/.config.
  const fs::path config =
      (config_env && *config_env && config_env[0] == '/') ? fs::path(config_env) : home / ".config";
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  fs::path found;
  // A missing file fails the stream at once and leads to the fallback; otherwise the first line
  // that parses wins.
  while (in && std::getline(in, line))
    if (parse_user_dir(line, key, home, found)) return found;
  return home / fallback;
}

std::string file_url(const fs::path& path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string url = "file://";
  // Unsigned, so that bytes above 127 give valid indexes into kHex: byte 0xC3 becomes %C3, from
  // 195 >> 4 = 12 and 195 & 15 = 3.
  for (unsigned char c : path.string()) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

std::string path_from_file_url(std::string_view url) {
  constexpr std::string_view kScheme = "file://";
  if (url.substr(0, kScheme.size()) != kScheme) return {};
  url.remove_prefix(kScheme.size());
  // An empty host or "localhost"; anything else is not a local file.
  const size_t slash = url.find('/');
  if (slash == std::string_view::npos) return {};
  const std::string_view host = url.substr(0, slash);
  if (!host.empty() && host != "localhost") return {};
  url.remove_prefix(slash);
  std::string path;
  for (size_t i = 0; i < url.size(); ++i) {
    // A '%' without two hex digits after it is copied as it is: %20 becomes a space, but a final
    // %2 stays %2.
    if (url[i] == '%' && i + 2 < url.size() && hex_value(url[i + 1]) >= 0 && hex_value(url[i + 2]) >= 0) {
      const char c = static_cast<char>(hex_value(url[i + 1]) * 16 + hex_value(url[i + 2]));
      // An escaped NUL rejects the whole URL, since C file calls would end the path there.
      if (c == '\0') return {};
      path += c;
      i += 2;
    } else {
      path += url[i];
    }
  }
  return path;
}

DesktopStorage::DesktopStorage(Clock& clock, fs::path documents, SaveWorker& worker)
    : clock_(&clock), documents_(std::move(documents)), worker_(&worker) {}

std::unique_ptr<FileHandle> DesktopStorage::documents_file(const std::string& name) {
  return std::make_unique<DesktopFileHandle>(*clock_, documents_ / name);
}

std::unique_ptr<SaveDialog> DesktopStorage::make_save_dialog() {
  return std::make_unique<DesktopSaveDialog>(*worker_);
}

}  // namespace platform::sdl
