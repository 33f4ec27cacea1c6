// The settings drawer, the sound toggle and the credits screen.
//
// Sections: the drawer's frames, the link buttons, the sound toggle, the credits screen.
#include <array>
#include <memory>
#include <string>

#include "app/install.h"
#include "app/links.h"
#include "app/shell.h"

namespace app {

namespace {

using scene::Clip;
using scene::Event;

constexpr int kClosed = 1, kOpen = 15, kClosingFrom = 16, kClosingEnd = 30;

struct LinkButton {
  const char* button;
  const char* handler;
  std::string Links::* address;
};

constexpr std::array<LinkButton, 6> kLinkButtons{{
    {"site_btn", "sitebtn", &Links::site},
    {"facebook_btn", "fbbtn", &Links::facebook},
    {"twitter_btn", "ttbtn", &Links::twitter},
    {"deviantart_btn", "dabtn", &Links::deviantart},
    {"instagram_btn", "igbtn", &Links::instagram},
    {"patreon_btn", "ptbtn", &Links::patreon},
}};

// Handlers live on the buttons, which the drawer makes afresh on each entry of the frame that
// shows them; a handler reaches the drawer through its button's parent rather than holding it.
Clip& drawer_of(Clip& button) { return *button.parent(); }

void wire_open_drawer(Shell& shell, Clip& drawer) {
  drawer.at("options02_btn").on(Event::kClick, "optionsbtn02",
                                [](Clip& b) { drawer_of(b).play_from(kClosingFrom); });
  for (const auto& link : kLinkButtons) {
    drawer.at(link.button).on(Event::kPress, link.handler, [&shell, address = link.address](Clip&) {
      shell.platform.browser.open_url(links().*address, "_blank");
    });
  }
  drawer.at("credits_btn").on(Event::kPress, "crdbtn",
                              [&shell](Clip&) { shell.root().at("credits_screen").show_frame(2); });
}

void install_drawer_frames(scene::Catalog& catalog, Shell& shell) {
  catalog.set_script("options_menu_open", kClosed, [](Clip& drawer) {
    drawer.stop();
    drawer.at("options_btn").on(Event::kClick, "optionsbtn01",
                                [](Clip& b) { drawer_of(b).play_from(kClosed); });
  });
  catalog.set_script("options_menu_open", kOpen, [&shell](Clip& drawer) {
    drawer.stop();
    wire_open_drawer(shell, drawer);
  });
  catalog.set_script("options_menu_open", kClosingEnd, [](Clip& drawer) {
    drawer.stop();
    drawer.show_frame(kClosed);
  });
}

// The toggle holds no state: the tune's state is the app root's, and the toggle's frame only
// shows it. The toggle and `mySoundButton` may be one clip (as in our art) or siblings.
void install_sound_toggle(scene::Catalog& catalog, Shell& shell) {
  catalog.set_script("invisible_btn_mc", 1, [&shell](Clip& toggle) {
    toggle.stop();
    Clip* button = toggle.parent() ? toggle.parent()->child("mySoundButton") : nullptr;
    if (!button) return;
    std::weak_ptr<Clip> look = toggle.weak_from_this();
    button->on(Event::kClick, "toggleSound", [&shell, look](Clip&) {
      shell.sndBtnTap = true;
      const bool mute = shell.soundOn;
      shell.platform.log.line(mute ? "mute" : "play sounds");
      if (shell.myChannel) shell.myChannel->set_volume(mute ? 0 : 1);
      shell.soundOn = !mute;
      if (auto t = look.lock()) t->show_frame(mute ? 2 : 1);
    });
  });
}

void install_credits(scene::Catalog& catalog) {
  catalog.set_script("credits_screen", 1, [](Clip& credits) { credits.stop(); });
  catalog.set_script("credits_screen", 2, [](Clip& credits) {
    credits.at("closecredits_bt").on(Event::kClick, "closecreditsbt2",
                                     [](Clip& b) { b.parent()->show_frame(1); });
  });
}

}  // namespace

void install_drawer(scene::Catalog& catalog, Shell& shell) {
  std::vector<std::string> drawer_children = {"options_btn", "options02_btn", "credits_btn", "mySoundButton"};
  for (const auto& link : kLinkButtons) drawer_children.emplace_back(link.button);
  catalog.require({"app_root", 2, {"options_menu_open", "credits_screen"}});
  catalog.require({"options_menu_open", kClosingEnd, drawer_children});
  catalog.require({"invisible_btn_mc", 2, {}});
  catalog.require({"credits_screen", 2, {"closecredits_bt"}});
  install_drawer_frames(catalog, shell);
  install_sound_toggle(catalog, shell);
  install_credits(catalog);
}

}  // namespace app
