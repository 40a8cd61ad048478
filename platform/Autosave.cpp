// Autosave: the flush decision and the failure notice. Knows the store only through Prefs.
#include "platform/Autosave.h"

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Prefs.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/UiSystem.h"
#include "platform/World.h"

namespace engine {

namespace {
constexpr const char* kNoticeName = "SaveNotice";
// Above every canvas of a scene, so nothing covers the line.
constexpr int kNoticeOrder = 32000;
}  // namespace

Autosave::Autosave(double intervalSeconds) : interval(intervalSeconds) {}

std::string Autosave::NoticeText(const std::string& reason) { return "Progress not saved: " + reason; }

bool Autosave::Tick(World& world, double now) {
  Prefs& prefs = world.prefs();
  const bool paused = world.IsPaused();
  const bool justPaused = paused && !wasPaused;
  wasPaused = paused;

  // The store was just read when the first frame comes: the clock of the interval starts there.
  if (lastAttempt == -std::numeric_limits<double>::infinity()) lastAttempt = now;
  bool saved = false;
  if (prefs.PendingCount() > 0 && !prefs.InBatch() && (justPaused || now - lastAttempt >= interval)) {
    lastAttempt = now;
    saved = prefs.TrySave();
    if (saved)
      ++flushes;
    else
      ++failed;
  }

  // The game's own flushes (a pause, an income purchase) fail the same way; the store remembers.
  const std::string& failure = prefs.LastSaveFailure();
  if (failure != reported) {
    if (!failure.empty()) {
      if (log)
        log("progress not saved: " + prefs.LastSaveFailureDetail() + "; trying again every " +
            std::to_string(static_cast<int>(interval + 0.5)) + " s");
    } else if (log) {
      log("progress saved again");
    }
    reported = failure;
    ShowNotice(world, failure);
  }
  return saved;
}

void Autosave::ShowNotice(World& world, const std::string& reason) {
  if (reason.empty()) {
    if (notice.Valid()) notice->SetActive(false);
    return;
  }
  if (!notice.Valid()) {
    GameObject& root = world.CreateObject(kNoticeName);
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().sortingOrder = kNoticeOrder;
    GameObject& bar = world.CreateObject("Bar", &root.GetTransform());
    RectTransform& rect = bar.AddComponent<RectTransform>();
    // A strip across the top of the screen.
    rect.anchorMin = {0.0f, 1.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.pivot = {0.5f, 1.0f};
    // Readable on a phone in portrait and on a desktop window alike: sized by the screen's width.
    const float font = std::clamp(static_cast<float>(world.screen.width) / 28.0f, 16.0f, 40.0f);
    rect.sizeDelta = {0.0f, font * 2.2f};
    Image& back = bar.AddComponent<Image>();
    back.color = {0.55f, 0.08f, 0.08f, 0.9f};
    back.raycastTarget = false;
    GameObject& line = world.CreateObject("Text", &bar.GetTransform());
    RectTransform& lineRect = line.AddComponent<RectTransform>();
    lineRect.anchorMin = {0.0f, 0.0f};
    lineRect.anchorMax = {1.0f, 1.0f};
    lineRect.sizeDelta = {-24.0f, 0.0f};
    Text& text = line.AddComponent<Text>();
    text.fontSize = font;
    notice = Ref<GameObject>(root);
  }
  notice->SetActive(true);
  notice->Child(0).Child(0).GetComponentChecked<Text>().text = NoticeText(reason);
  // Failures often come with a pause, when no frame lays the overlay out: place the new strip now.
  if (UiSystem* ui = world.FindSystem<UiSystem>()) ui->LayoutIfNeeded();
}

}  // namespace engine
