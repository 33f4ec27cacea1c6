#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class Permission { kGranted, kDenied };

/// A handle on a file in the documents directory, used to ask for the storage permission.
/// The file itself is never created, read or written.
class FileHandle {
 public:
  virtual ~FileHandle() = default;
  /// The file's address as a URL.
  [[nodiscard]] virtual std::string url() const = 0;
  /// Asks for the storage permission; returns at once and may throw std::runtime_error.
  /// The answer arrives later on the event thread, to the handler registered here.
  virtual void request_permission() = 0;
  /// Registers the handler of permission answers (one; a later one replaces it).
  virtual void on_permission(std::function<void(Permission)> fn) = 0;
};

/// The system's save dialog: offers bytes to be written where the player chooses.
class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  /// Offers the bytes under a suggested file name; what happens next is not reported.
  virtual void save(std::vector<uint8_t> bytes, const std::string& default_name) = 0;
};

/// Files of the device.
class Storage {
 public:
  virtual ~Storage() = default;
  /// A handle on the named file in the documents directory.
  virtual std::unique_ptr<FileHandle> documents_file(const std::string& name) = 0;
  /// A save-dialog object.
  virtual std::unique_ptr<SaveDialog> make_save_dialog() = 0;
};

}  // namespace platform
