#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/install.h"
#include "app/shell.h"
#include "scene/scene.h"

namespace app {

/// What one saving clip (the save button or the permission dialog) makes when it is built and
/// keeps for the whole run: its own file handle, only ever used to ask for the storage
/// permission, and its own save-dialog object.
struct SaveClip {
  std::unique_ptr<platform::FileHandle> file;
  std::unique_ptr<platform::SaveDialog> fr;
};

namespace {

constexpr const char* kPermissionFile = "somefile.txt";
constexpr const char* kPictureName = "Plumvex_Quorvane.jpg";
constexpr int kPictureSize = 540;
constexpr int kPictureQuality = 100;

// Both clips save the same picture through this one routine; each passes its own dialog.
void saveScreenShot(Shell& shell, scene::Clip& root, SaveClip& own) {
  root.at("scenario.plumvex_logo").show_frame(1);
  // The clip's dialog lives for the whole run, so a picture finished later still has it.
  shell.platform.picture.capture_jpeg(
      root.at("scenario"), kPictureSize, kPictureSize, kPictureQuality,
      [dialog = own.fr.get()](std::vector<uint8_t> jpeg) { dialog->save(std::move(jpeg), kPictureName); });
}

// Makes the clip's file handle, logs its address and answers the permission on it.
void make_file(Shell& shell, scene::Scene& scene, SaveClip& own) {
  own.file = shell.platform.storage.documents_file(kPermissionFile);
  shell.platform.log.line("url_txt:" + own.file->url());
  own.file->on_permission([&shell, &scene, self = &own](platform::Permission answer) {
    scene::Clip& root = scene.root();
    if (answer == platform::Permission::kGranted) {
      root.at("dialogBox").set_visible(false);
      saveScreenShot(shell, root, *self);
    } else {
      root.at("dialogBox").set_visible(true);
    }
  });
}

// A request that raises is only logged: the player can press again.
template <typename Steps>
void asking(Shell& shell, Steps steps) {
  try {
    steps();
  } catch (const std::exception&) {
    shell.platform.log.line("request error...");
  }
}

SaveClip& new_save_clip(Shell& shell) {
  shell.save_clips.push_back(std::make_shared<SaveClip>());
  return *shell.save_clips.back();
}

void build_save_button(Shell& shell, scene::Clip& button) {
  SaveClip& own = new_save_clip(shell);
  make_file(shell, button.scene(), own);
  own.fr = shell.platform.storage.make_save_dialog();
  button.at("save_bt").on(scene::Event::kPress, "savebt", [&shell, self = &own](scene::Clip&) {
    asking(shell, [self] { self->file->request_permission(); });
  });
}

void build_permission_dialog(Shell& shell, scene::Clip& dialog) {
  dialog.set_visible(false);
  SaveClip& own = new_save_clip(shell);
  own.fr = shell.platform.storage.make_save_dialog();
  make_file(shell, dialog.scene(), own);
  dialog.at("okaybtn").on(scene::Event::kPress, "grantPermission_fnc",
                          [&shell, self = &own](scene::Clip& btn) {
                            asking(shell, [&btn, self] {
                              btn.scene().root().at("dialogBox").set_visible(false);
                              self->file->request_permission();
                            });
                          });
}

}  // namespace

void install_save(scene::Catalog& catalog, Shell& shell) {
  catalog.require({"save_btn_mc", 1, {"save_bt"}});
  catalog.require({"access_external_memory_screen", 1, {"okaybtn"}});
  catalog.require({catalog.root_class, 1, {"dialogBox", "scenario.plumvex_logo"}});
  // A missing class is reported by the catalog's check, with every other fault of the art.
  if (catalog.find_class("save_btn_mc"))
    catalog.set_script("save_btn_mc", 1, [&shell](scene::Clip& c) { build_save_button(shell, c); });
  if (catalog.find_class("access_external_memory_screen"))
    catalog.set_script("access_external_memory_screen", 1,
                       [&shell](scene::Clip& c) { build_permission_dialog(shell, c); });
}

}  // namespace app
