// The settings drawer, the sound toggle and the credits screen.
//
// Sections: the drawer's frames and buttons, the sound toggle, the credits screen, install.
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/install.h"
#include "app/links.h"
#include "app/shell.h"

namespace app {

namespace {

using scene::Clip;
using scene::Event;

constexpr const char* kDrawer = "options_menu_open";
constexpr const char* kToggle = "invisible_btn_mc";
constexpr const char* kSoundButton = "mySoundButton";
constexpr const char* kCredits = "credits_screen";
constexpr int kClosed = 1, kOpen = 15, kClosingFrom = 16, kClosingEnd = 30;
constexpr int kSoundOnLook = 1, kMutedLook = 2;
constexpr int kCreditsClosed = 1, kCreditsShown = 2;
constexpr const char* kNewWindow = "_blank";

// --- The drawer's frames and buttons -----------------------------------------------------------

struct LinkButton {
  const char* button;
  const char* handler;
  std::string Links::*address;
};

constexpr std::array<LinkButton, 6> kLinkButtons{{
    {"site_btn", "sitebtn", &Links::site},
    {"facebook_btn", "fbbtn", &Links::facebook},
    {"twitter_btn", "ttbtn", &Links::twitter},
    {"deviantart_btn", "dabtn", &Links::deviantart},
    {"instagram_btn", "igbtn", &Links::instagram},
    {"patreon_btn", "ptbtn", &Links::patreon},
}};

// The drawer makes its buttons afresh on each entry of the frame that shows them; a handler
// reaches the drawer through its button's parent rather than holding on to it.
Clip& drawer_of(Clip& button) {
  return *button.parent();
}

void optionsbtn01(Clip& button) {
  drawer_of(button).play_from(kClosed);
}

void optionsbtn02(Clip& button) {
  drawer_of(button).play_from(kClosingFrom);
}

void crdbtn(Shell& shell) {
  shell.root().at(kCredits).show_frame(kCreditsShown);
}

void open_link(Shell& shell, const std::string& address) {
  shell.platform.browser.open_url(address, kNewWindow);
}

void wire_open_drawer(Shell& shell, Clip& drawer) {
  drawer.at("options02_btn").on(Event::kClick, "optionsbtn02", optionsbtn02);
  for (const auto& link : kLinkButtons) {
    drawer.at(link.button).on(Event::kPress, link.handler, [&shell, address = link.address](Clip&) {
      open_link(shell, links().*address);
    });
  }
  drawer.at("credits_btn").on(Event::kPress, "crdbtn", [&shell](Clip&) { crdbtn(shell); });
}

void install_drawer_frames(scene::Catalog& catalog, Shell& shell) {
  catalog.set_script(kDrawer, kClosed, [](Clip& drawer) {
    drawer.stop();
    drawer.at("options_btn").on(Event::kClick, "optionsbtn01", optionsbtn01);
  });
  catalog.set_script(kDrawer, kOpen, [&shell](Clip& drawer) {
    drawer.stop();
    wire_open_drawer(shell, drawer);
  });
  catalog.set_script(kDrawer, kClosingEnd, [](Clip& drawer) {
    drawer.stop();
    drawer.show_frame(kClosed);
  });
}

// --- The sound toggle --------------------------------------------------------------------------

// The toggle holds no state of its own: the tune's state is the app root's, and the toggle's
// frame only shows it. Returning to the foreground reads the same fields (checkMute); setting
// sndBtnTap is what lets it.
void toggleSound(Shell& shell, Clip& toggle) {
  shell.sndBtnTap = true;
  if (shell.soundOn) {
    shell.platform.log.line("mute");
    shell.myChannel->set_volume(0);
    shell.soundOn = false;
    toggle.show_frame(kMutedLook);
  } else {
    shell.platform.log.line("play sounds");
    shell.myChannel->set_volume(1);
    shell.soundOn = true;
    toggle.show_frame(kSoundOnLook);
  }
}

// In our art the toggle is itself the drawer's `mySoundButton`, and it lies across all of the
// drawer's frames: it is made once with the drawer, so its look always matches the sound. Its
// drawings are its children, whose clicks reach it as the nearest clip that listens.
void install_sound_toggle(scene::Catalog& catalog, Shell& shell) {
  const scene::ClipClass* drawer = catalog.find_class(kDrawer);
  if (drawer) {
    bool placed = false;
    for (const auto& p : drawer->placements) placed |= p.name == kSoundButton && p.clip_class == kToggle;
    if (!placed)
      throw std::invalid_argument(std::string("clip class '") + kDrawer + "' needs its '" + kSoundButton +
                                  "' to be a clip of class '" + kToggle + "'");
  }
  catalog.set_script(kToggle, kSoundOnLook, [&shell](Clip& toggle) {
    toggle.stop();
    toggle.on(Event::kClick, "toggleSound", [&shell](Clip& button) { toggleSound(shell, button); });
    toggle.set_hand_cursor(true);
  });
}

// --- The credits screen ------------------------------------------------------------------------

void closecreditsbt2(Clip& button) {
  button.parent()->show_frame(kCreditsClosed);
}

void install_credits(scene::Catalog& catalog) {
  catalog.set_script(kCredits, kCreditsClosed, [](Clip& credits) { credits.stop(); });
  catalog.set_script(kCredits, kCreditsShown, [](Clip& credits) {
    credits.at("closecredits_bt").on(Event::kClick, "closecreditsbt2", closecreditsbt2);
  });
}

}  // namespace

// --- Install -----------------------------------------------------------------------------------

void install_drawer(scene::Catalog& catalog, Shell& shell) {
  std::vector<std::string> drawer_children = {"options_btn", "options02_btn", "credits_btn", kSoundButton};
  for (const auto& link : kLinkButtons) drawer_children.emplace_back(link.button);
  catalog.require({catalog.root_class, 2, {kDrawer, kCredits}});
  catalog.require({kDrawer, kClosingEnd, drawer_children});
  catalog.require({kToggle, kMutedLook, {}});
  catalog.require({kCredits, kCreditsShown, {"closecredits_bt"}});
  install_drawer_frames(catalog, shell);
  install_sound_toggle(catalog, shell);
  install_credits(catalog);
}

}  // namespace app
