/*
 * Builds one category form: a caption strip with a scrolling row of site switches and optional
 * page-turning labels, above a tab widget holding one page and one embedded browser per site. Site
 * n is switch n, page n and browser n, kept at index n-1 of three parallel vectors; the accessors
 * give nullptr outside 1..siteCount. RunShowStep, run once, takes each switch and tab from the
 * settings store and navigates the sites taking part, while switch toggles write their state back.
 * Subclasses fill in ShowSiteSlot and SiteAddress. CreateCategoryForm picks the facts by page and
 * makes either the user-engines form or a form with a fixed site table.
 */
#include "categories/ui/category_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "categories/category_switches.h"
#include "categories/ui/user_engines_form.h"
#include "common/error_guard.h"
#include "common/settings_store.h"
#include "common/ui/browser_factory.h"
#include "common/ui/page_control.h"
#include "common/ui/qt_text.h"

namespace sarvex {
namespace {

// A blue underlined label that turns pages when clicked.
class PageTurnLabel : public QLabel {
 public:
  // The click handler is stored here and is called only from mouseReleaseEvent.
  PageTurnLabel(const QString& text, std::function<void()> onClick, QWidget* parent)
      : QLabel(text, parent), onClick_(std::move(onClick)) {
    setStyleSheet("color: blue; text-decoration: underline;");
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    // Fires only when the left button is released inside the label, so a press that is dragged off
    // the label does not turn pages.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
      onClick_();
    }
  }

 private:
  std::function<void()> onClick_;
};

}  // namespace

CategoryForm::CategoryForm(const CategoryFormFacts& facts, std::vector<CategorySite> sites,
                           CategoryFormServices services, QWidget* parent)
    : QWidget(parent), facts_(facts), sites_(std::move(sites)), services_(std::move(services)) {
  // Closing a form frees it, once the event that closed it has returned.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QString::fromStdString(facts_.formName));
  BuildForm();
}

CategoryForm::~CategoryForm() = default;

void CategoryForm::BuildForm() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QFrame(this);
  panel->setObjectName("suiPanel1");
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setStyleSheet("#suiPanel1 { background: white; }");
  outer->addWidget(panel);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The switches vector is sized before BuildCaptionStrip because that method writes into it by
  // index, while pages and browsers are pushed in site order below.
  switches_.assign(static_cast<std::size_t>(facts_.siteCount), nullptr);
  column->addWidget(BuildCaptionStrip());

  pages_ = new QTabWidget(panel);
  pages_->setObjectName(QString::fromStdString(facts_.pageControlName));
  column->addWidget(pages_, 1);
  for (int n = 1; n <= facts_.siteCount; ++n) {
    auto* page = new QWidget;
    page->setObjectName(QString("suiTabSheet%1").arg(n));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The site table may have fewer rows than siteCount, and the user-engines form passes none.
    // Such pages start with an empty caption until SetSiteCaption fills it.
    const CategorySite* site = n <= static_cast<int>(sites_.size()) ? &sites_[n - 1] : nullptr;
    pages_->addTab(page, site ? FromGbk(site->caption) : QString());
    sitePages_.push_back(page);

    // The number given here is how the two handlers find their site later, through
    // browser.Number().
    Browser* browser = services_.browsers->Embed(page, QString("CppWebBrowser%1").arg(n)).browser;
    browser->SetRole(BrowserRole::CategorySite, n);
    browser->onDocumentComplete = [this](Browser& b, const PageSnapshot&) {
      OnSitePageCompleted(b);
    };
    // Status text is forwarded only for forms whose facts ask for it.
    if (facts_.statusTextShown) {
      browser->onStatusTextChange = [this](Browser& b, std::string_view text) {
        ShowSiteStatus(b, text);
      };
    }
    browsers_.push_back(browser);
  }
  // firstSitePage counts from 1, so a value of 1 selects tab index 0.
  pages_->setCurrentIndex(facts_.firstSitePage - 1);
}

QWidget* CategoryForm::BuildCaptionStrip() {
  auto* strip = new QWidget;
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(6, 2, 6, 2);
  auto* caption = new QLabel(FromGbk(facts_.panelCaption), strip);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  row->addWidget(caption);

  // Forms with many sites have a long switch row: it scrolls rather than
  // widening the main window.
  auto* scroll = new QScrollArea(strip);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* switchRow = new QWidget;
  auto* switchLayout = new QHBoxLayout(switchRow);
  switchLayout->setContentsMargins(0, 0, 0, 0);
  for (int n = 1; n <= facts_.siteCount; ++n) {
    const CategorySite* site = n <= static_cast<int>(sites_.size()) ? &sites_[n - 1] : nullptr;
    auto* box = new QCheckBox(site ? FromGbk(site->switchCaption) : QString(), switchRow);
    box->setObjectName(QString("suiCheckBox%1").arg(n));
    box->setProperty("Tag", n);
    // Checked before the toggled connection is made, so this initial state writes nothing to the
    // settings store.
    box->setChecked(true);
    // A switch set from code runs its handler when its state changes, as a click does.
    connect(box, &QCheckBox::toggled, this, [this, n] { OnSiteSwitchChanged(n); });
    switchLayout->addWidget(box);
    switches_[static_cast<std::size_t>(n - 1)] = box;
  }
  switchLayout->addStretch(1);
  scroll->setWidget(switchRow);
  // Pins the strip to the height of one row of switches plus a small margin, so a long row scrolls
  // sideways and never wraps or grows taller.
  scroll->setFixedHeight(switchRow->sizeHint().height() + 4);
  row->addWidget(scroll, 1);

  // The labels exist only on page-turning forms; TurnSitePages checks the same flag again.
  if (facts_.pageTurning) {
    auto* previous = new PageTurnLabel(
        FromGbk(PreviousPageLabelCaption()), [this] { TurnSitePages(PageTurn::Previous); }, strip);
    previous->setObjectName(QString::fromStdString(facts_.previousLabelName));
    auto* next = new PageTurnLabel(
        FromGbk(NextPageLabelCaption()), [this] { TurnSitePages(PageTurn::Next); }, strip);
    next->setObjectName(QString::fromStdString(facts_.nextLabelName));
    row->addWidget(previous);
    row->addWidget(next);
  }
  return strip;
}

// Must be called before RunShowStep, because ShowSite and TurnSitePages read these flags.
void CategoryForm::SetFlags(bool allSites, bool searchOnShow) {
  allSites_ = allSites;
  searchOnShow_ = searchOnShow;
}

// For example, n = 0 or n = siteCount + 1 gives nullptr.
QCheckBox* CategoryForm::Switch(int n) const {
  return n >= 1 && n <= facts_.siteCount ? switches_[static_cast<std::size_t>(n - 1)] : nullptr;
}

QWidget* CategoryForm::SitePage(int n) const {
  return n >= 1 && n <= facts_.siteCount ? sitePages_[static_cast<std::size_t>(n - 1)] : nullptr;
}

Browser* CategoryForm::SiteBrowser(int n) const {
  return n >= 1 && n <= facts_.siteCount ? browsers_[static_cast<std::size_t>(n - 1)] : nullptr;
}

bool CategoryForm::SiteTabVisible(int n) const {
  return n >= 1 && n <= facts_.siteCount && pages_->isTabVisible(n - 1);
}

void CategoryForm::SetSiteCaption(int n, std::string_view caption) {
  if (n < 1 || n > facts_.siteCount) return;
  switches_[static_cast<std::size_t>(n - 1)]->setText(FromGbk(caption));
  pages_->setTabText(n - 1, FromGbk(caption));
}

// Bounded by the site table rather than by siteCount, so a site with no table row gets an empty
// address.
std::string CategoryForm::SiteAddress(int n, const std::string& keyword) const {
  if (n < 1 || n > static_cast<int>(sites_.size())) return {};
  return BuildSiteAddress(sites_[static_cast<std::size_t>(n - 1)], keyword);
}

// shown_ makes every later call a no-op. The keyword is read once, and every site gets the same
// one.
void CategoryForm::RunShowStep() {
  if (shown_) return;
  shown_ = true;
  Guarded("category form show step", [&] {
    const std::string keyword = services_.keyword ? services_.keyword() : std::string();
    QPointer<CategoryForm> alive(this);
    // The loop stops as soon as the form is destroyed during a site's step.
    for (int n = 1; n <= facts_.siteCount && alive; ++n) ShowSite(n, keyword);
  });
}

// ShowSiteSlot runs first so that slot data a subclass needs for SiteAddress is loaded before any
// navigation. setChecked raises toggled only when the state changes, and its handler writes the
// value back. The explicit SetPageTabVisible below covers the case where the state did not change.
void CategoryForm::ShowSite(int n, const std::string& keyword) {
  ShowSiteSlot(n);
  const std::string value =
      services_.settings->ReadSetting(SiteSwitchValueName(n), facts_.switchKey);
  const bool on = SiteSwitchOn(value);
  Switch(n)->setChecked(on);
  SetPageTabVisible(pages_, n - 1, on);
  Browser* browser = SiteBrowser(n);
  // SiteTakesPart decides from the stored value and both flags. Every browser is made silent,
  // whether it navigated or not.
  if (SiteTakesPart(value, allSites_, searchOnShow_)) browser->Navigate(SiteAddress(n, keyword));
  browser->SetSilent(true);
}

void CategoryForm::OnSiteSwitchChanged(int n) {
  Guarded("OnSiteSwitchChanged", [&] {
    QCheckBox* box = Switch(n);
    // An out-of-range n has no box, so nothing is written.
    if (!box) return;
    const bool on = box->isChecked();
    services_.settings->WriteSetting(SiteSwitchValueName(n), SiteSwitchValue(on), facts_.switchKey);
    SetPageTabVisible(pages_, n - 1, on);
  });
}

void CategoryForm::OnSitePageCompleted(Browser& browser) {
  Guarded("OnSitePageCompleted", [&] {
    const int n = browser.Number();
    // Shows the tab whatever the switch state is.
    if (SitePage(n)) SetPageTabVisible(pages_, n - 1, true);
  });
}

void CategoryForm::ShowSiteStatus(Browser& browser, std::string_view text) {
  Guarded("ShowSiteStatus", [&] {
    if (services_.showStatus) services_.showStatus(browser.Number(), text);
  });
}

void CategoryForm::TurnSitePages(PageTurn turn) {
  Guarded("TurnSitePages", [&] {
    // Does nothing on forms without page turning or when no link-clicking service was given.
    if (!facts_.pageTurning || !services_.clickLinkByText) return;
    // Clicking lets other events run; one of them may close this form.
    QPointer<CategoryForm> alive(this);
    for (int n = 1; alive && n <= facts_.siteCount; ++n) {
      const std::string value =
          services_.settings->ReadSetting(SiteSwitchValueName(n), facts_.switchKey);
      // Uses the switch values stored at this moment, not the check boxes, and the link texts of
      // site n from sitePageTurn[n-1].
      if (!SiteTakesPart(value, allSites_, searchOnShow_)) continue;
      const PageTurnTexts& texts = facts_.sitePageTurn[static_cast<std::size_t>(n - 1)];
      services_.clickLinkByText(SiteBrowser(n),
                                turn == PageTurn::Next ? texts.next : texts.previous);
    }
  });
}

// An unknown page gives nullptr. User-engine facts get the subclass with no site table; any other
// form gets its table by formName, with the host replaced when siteHost is not empty.
CategoryForm* CreateCategoryForm(int page, CategoryFormServices services,
                                 const std::string& siteHost) {
  const CategoryFormFacts* facts = CategoryFormAtPage(page);
  if (!facts) return nullptr;
  if (facts->userEngines) return new UserEnginesForm(*facts, std::move(services));
  std::vector<CategorySite> sites = CategorySiteTable(facts->formName);
  if (!siteHost.empty()) sites = WithSiteHost(std::move(sites), siteHost);
  return new CategoryForm(*facts, std::move(sites), std::move(services));
}

}  // namespace sarvex
