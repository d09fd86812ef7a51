#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Log;
class Scene;
}  // namespace engine

namespace platform {

class DesktopPanel;
class UrlOpener;

// What the native rate dialog reports when it goes away. The numbering is the native plug-in's.
enum class RateDialogResult : std::int32_t {
  YES = 0,
  NO = 1,
  RATED = 2,
  REMIND = 3,
  DECLINED = 4,
  CLOSED = 5,
};

// One rate prompt: the texts on the dialog and the store link that its rate button follows.
struct RateDialogRequest {
  std::string title;
  std::string message;
  std::string storeLink;
  std::string rateButton;     // reports RATED after opening storeLink
  std::string laterButton;    // reports REMIND
  std::string declineButton;  // reports DECLINED
};

// The phone's native rate dialog and the store's rating page. A scene service:
// scene.FindService<platform::RatingDialog>().
//
// The completion handler is called once, on the main thread, when the dialog goes away; a
// dismissal without a button reports CLOSED. An application that ends while the dialog is open
// never calls it.
class RatingDialog {
 public:
  using CloseHandler = std::function<void(RateDialogResult)>;

  virtual ~RatingDialog() = default;
  virtual void Show(const RateDialogRequest& request, CloseHandler onClose) = 0;
  // Opens the store app (or page) at `link`.
  virtual void OpenStoreLink(const std::string& link) = 0;
  // A dialog is on screen, waiting for its answer.
  virtual bool IsOpen() const { return false; }
  // Takes the open dialog away without a button, as the back key does: it reports CLOSED.
  // False, doing nothing, when none is open.
  virtual bool Dismiss() { return false; }
};

// A desktop has no native dialog: the prompt is a dialog of the game's own UI over every screen
// ("RateDialog", with the title, the message and the buttons "RateAppButton", "LaterButton" and
// "NoThanksButton" carrying the request's texts), and its answer is the player's click. "Rate
// app" opens the store link through the opener first. Dismiss (the back key) answers CLOSED.
// A store link goes to the opener, which shows the store's web page.
class DesktopRatingDialog final : public RatingDialog {
 public:
  static constexpr const char* kObjectName = "RateDialog";

  DesktopRatingDialog(engine::Scene& scene, UrlOpener& opener);
  ~DesktopRatingDialog() override;
  DesktopRatingDialog(const DesktopRatingDialog&) = delete;
  DesktopRatingDialog& operator=(const DesktopRatingDialog&) = delete;

  // A prompt asked for while one is open replaces its texts; the first one's handler is dropped.
  void Show(const RateDialogRequest& request, CloseHandler onClose) override;
  void OpenStoreLink(const std::string& link) override;
  bool IsOpen() const override;
  bool Dismiss() override;

 private:
  void Answer(RateDialogResult result);

  engine::Log& m_log;
  UrlOpener& m_opener;
  std::unique_ptr<DesktopPanel> m_panel;
  bool m_wired = false;
  CloseHandler m_onClose;
  std::string m_storeLink;
};

// Records what was shown and opened; a shown dialog stays open until the test answers it.
class FakeRatingDialog final : public RatingDialog {
 public:
  void Show(const RateDialogRequest& request, CloseHandler onClose) override;
  void OpenStoreLink(const std::string& link) override { m_openedLinks.push_back(link); }

  // Closes the open dialog with `result`; false, doing nothing, when none is open.
  bool Answer(RateDialogResult result);
  // The application ends with the dialog open: it goes away without an answer.
  void Abandon() { m_onClose = nullptr; }

  bool IsOpen() const override { return static_cast<bool>(m_onClose); }
  bool Dismiss() override { return Answer(RateDialogResult::CLOSED); }
  const std::vector<RateDialogRequest>& Shown() const { return m_shown; }
  const std::vector<std::string>& OpenedLinks() const { return m_openedLinks; }

 private:
  CloseHandler m_onClose;
  std::vector<RateDialogRequest> m_shown;
  std::vector<std::string> m_openedLinks;
};

}  // namespace platform
