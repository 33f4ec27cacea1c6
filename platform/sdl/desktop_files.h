#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/sdl/save_chain.h"
#include "platform/storage.h"

namespace platform::sdl {

/// Reads an environment variable; nullptr when it is not set.
using Env = std::function<const char*(const char*)>;

/// A user folder from the XDG user-dirs configuration (key such as "XDG_PICTURES_DIR"), or
/// $HOME/fallback when the configuration is missing or does not name it; empty without HOME.
/// Reads only: nothing is created.
std::filesystem::path user_dir(std::string_view key, std::string_view fallback, const Env& env);

/// file:// URL of an absolute path, with everything but unreserved characters and '/' escaped.
std::string file_url(const std::filesystem::path& path);
/// The path of a file:// URL; empty when it is not one.
std::string path_from_file_url(std::string_view url);

/// Files of the desktop: handles in the documents folder (the file is never touched; the
/// storage permission is always granted, on a later turn of the loop) and save dialogs that
/// hand pictures to the save chain.
class DesktopStorage : public Storage {
 public:
  DesktopStorage(Clock& clock, std::filesystem::path documents, SaveWorker& worker);
  std::unique_ptr<FileHandle> documents_file(const std::string& name) override;
  std::unique_ptr<SaveDialog> make_save_dialog() override;

 private:
  Clock* clock_;
  std::filesystem::path documents_;
  SaveWorker* worker_;
};

}  // namespace platform::sdl
