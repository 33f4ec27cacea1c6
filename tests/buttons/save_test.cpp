/*
 * Drives the save button and the permission dialog through the null platform, whose storage
 * answers are scripted and arrive when run_pending is called. A press asks for permission, a
 * refusal shows the dialog, and its okay button hides the dialog and asks again through the
 * dialog's own handle. A grant captures the stage and offers the picture to the save dialog of the
 * clip that asked. The tests check the state between press and answer too, since the order of
 * hiding, asking and saving matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/buttons/figure_stage.h"

namespace {

using buttons_test::FigureStage;
using platform::Permission;

constexpr const char* kSave = "save_btn_mc.save_bt";
constexpr const char* kOkay = "dialogBox.okaybtn";
// The null storage counts handles and save dialogs in the order they are made: the save button
// is built first.
constexpr int kButton = 0, kDialog = 1;

TEST(Save, BothClipsLogTheirHandleWhenBuiltAndTheDialogStartsHidden) {
  FigureStage s;
  const std::string url = "url_txt:file:///home/player/Documents/somefile.txt";
  // One line from each of the two clips that own a handle. Building them must not ask for
  // permission yet, which the request count below confirms.
  EXPECT_EQ(s.log(), (std::vector<std::string>{url, url}));
  EXPECT_FALSE(s.clip("dialogBox").visible());
  EXPECT_EQ(s.platform().storage.requests, 0);
}

// One step of a permission flow and what must stand after it.
struct Step {
  // kAnswer presses nothing: it runs the pending turn in which the reply to the earlier press
  // arrives.
  enum Kind { kPressSave, kPressOkay, kAnswer } kind;
  bool dialog_shown;          // after the step
  // The list is cumulative, so a step that saves nothing repeats the list of the step before it.
  std::vector<int> saved_by;  // the save dialogs that were offered a picture so far
};

struct Flow {
  const char* name;
  std::vector<Permission> answers;
  std::vector<Step> steps;
  std::vector<int> asked_through;  // the handles that asked, in order
};

TEST(Save, PermissionFlows) {
  using enum Step::Kind;
  const Permission G = Permission::kGranted, D = Permission::kDenied;
  // In the second flow the first answer refuses, so the dialog shows; okay hides it at once, while
  // the list is still empty; then the grant arrives and the picture goes to handle 1, the
  // dialog's. The handles that asked are therefore 0, 1.
  const std::vector<Flow> flows = {
      {"granted at once", {G}, {{kPressSave, false, {}}, {kAnswer, false, {kButton}}}, {kButton}},
      {"refused, then okay hides the dialog before the grant arrives",
       {D, G},
       {{kPressSave, false, {}}, {kAnswer, true, {}}, {kPressOkay, false, {}}, {kAnswer, false, {kDialog}}},
       {kButton, kDialog}},
      {"refused again, as often as the player presses",
       {D, D, D},
       {{kPressSave, false, {}},
        {kAnswer, true, {}},
        {kPressOkay, false, {}},
        {kAnswer, true, {}},
        {kPressOkay, false, {}},
        {kAnswer, true, {}}},
       {kButton, kDialog, kDialog}},
      {"save pressed while the dialog shows asks through the button",
       {D, G},
       {{kPressSave, false, {}}, {kAnswer, true, {}}, {kPressSave, true, {}}, {kAnswer, false, {kButton}}},
       {kButton, kButton}},
      {"every press asks anew, also after a grant",
       {G, G},
       {{kPressSave, false, {}},
        {kAnswer, false, {kButton}},
        {kPressSave, false, {kButton}},
        {kAnswer, false, {kButton, kButton}}},
       {kButton, kButton}},
  };
  for (const Flow& flow : flows) {
    SCOPED_TRACE(flow.name);
    FigureStage s;
    s.platform().storage.answers.assign(flow.answers.begin(), flow.answers.end());
    s.platform().storage.fallback = Permission::kDenied;
    // Checked after every step and not just at the end, so a dialog that closed only on the
    // answer, or a picture saved before the grant, is caught at the step where it happens.
    for (size_t i = 0; i < flow.steps.size(); ++i) {
      const Step& step = flow.steps[i];
      if (step.kind == kPressSave) s.press(kSave);
      if (step.kind == kPressOkay) s.press(kOkay);
      if (step.kind == kAnswer) s.run_pending();
      EXPECT_EQ(s.clip("dialogBox").visible(), step.dialog_shown) << "after step " << i + 1;
      std::vector<int> saved_by;
      for (const auto& f : s.platform().storage.saved) {
        saved_by.push_back(f.dialog);
        EXPECT_EQ(f.name, "Plumvex_Quorvane.jpg");
      }
      EXPECT_EQ(saved_by, step.saved_by) << "after step " << i + 1;
    }
    EXPECT_EQ(s.platform().storage.requested_by, flow.asked_through);
    // One capture per saved file, each of the stage's path: a refused request must not draw
    // anything.
    EXPECT_EQ(s.platform().picture.captured,
              std::vector<std::string>(s.platform().storage.saved.size(), "app_root.scenario"))
        << "each save draws the stage and nothing else";
  }
}

TEST(Save, ARequestThatRaisesIsLoggedAndChangesNothingElse) {
  FigureStage s;
  auto& storage = s.platform().storage;
  // The log already holds the lines written while the scene was built, so only what comes after
  // this point is compared.
  const size_t built = s.log().size();
  // Makes a single request fail; the next press gets its scripted answer again.
  storage.fail_requests = 1;
  s.press(kSave);
  s.run_pending();
  EXPECT_EQ(std::vector<std::string>(s.log().begin() + built, s.log().end()),
            std::vector<std::string>{"request error..."});
  EXPECT_FALSE(s.clip("dialogBox").visible());
  EXPECT_TRUE(storage.saved.empty());

  // From the dialog: it is hidden first and stays hidden; the player can press save again.
  storage.answers = {Permission::kDenied};
  s.press(kSave);
  s.run_pending();
  ASSERT_TRUE(s.clip("dialogBox").visible());
  storage.fail_requests = 1;
  // Two things are tested at once: the okay button hides the dialog before it asks, and the
  // failure does not bring it back.
  s.press(kOkay);
  s.run_pending();
  EXPECT_FALSE(s.clip("dialogBox").visible());
  EXPECT_EQ(s.log().back(), "request error...");
  EXPECT_TRUE(storage.saved.empty());

  storage.answers = {Permission::kGranted};
  s.press(kSave);
  s.run_pending();
  ASSERT_EQ(storage.saved.size(), 1u);
  // The last failure was the dialog's, yet this save belongs to the button: each clip asks through
  // its own handle.
  EXPECT_EQ(storage.saved[0].dialog, kButton);
}

TEST(Save, EverySaveStopsTheStageLogoOnItsFirstFrame) {
  FigureStage s;
  scene::Clip& logo = s.clip("scenario.plumvex_logo");
  // Lets the logo run off its first frame; otherwise the checks after the save would pass without
  // anything having stopped it.
  for (int i = 0; i < 5; ++i) s.scene().tick();
  ASSERT_TRUE(logo.playing());
  ASSERT_GT(logo.current_frame(), 1);
  s.press(kSave);
  s.run_pending();
  EXPECT_EQ(logo.current_frame(), 1);
  EXPECT_FALSE(logo.playing());
  s.scene().tick();
  EXPECT_EQ(logo.current_frame(), 1) << "stays stopped";

  // Started again from a later frame to prove that the second save stops it too, not only the
  // first.
  logo.play_from(12);
  s.press(kSave);
  s.run_pending();
  EXPECT_EQ(logo.current_frame(), 1);
  EXPECT_FALSE(logo.playing());
  EXPECT_EQ(s.platform().storage.saved.size(), 2u);
}

TEST(Save, APictureFinishedLaterReachesTheDialogOfTheClipThatAskedForIt) {
  FigureStage s;
  auto& picture = s.platform().picture;
  auto& storage = s.platform().storage;
  // Keeps the captured picture back until finish_held, which separates the grant from the moment
  // the bytes are ready.
  picture.hold = true;
  storage.answers = {Permission::kDenied, Permission::kGranted};
  s.press(kSave);
  s.run_pending();
  s.press(kOkay);
  s.run_pending();
  ASSERT_EQ(picture.held.size(), 1u);
  EXPECT_TRUE(storage.saved.empty()) << "nothing is offered before the picture is finished";
  // The picture need not decode here: the test only checks that these bytes reach the dialog
  // unchanged.
  picture.finish_held({0xFF, 0xD8, 0xFF});
  ASSERT_EQ(storage.saved.size(), 1u);
  EXPECT_EQ(storage.saved[0].dialog, kDialog);
  EXPECT_EQ(storage.saved[0].name, "Plumvex_Quorvane.jpg");
  EXPECT_EQ(storage.saved[0].bytes, (std::vector<uint8_t>{0xFF, 0xD8, 0xFF}));
}

}  // namespace
