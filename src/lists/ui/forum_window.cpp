/*
 * The forum dialog's behaviour: a subject strip above an embedded browser, through which a contact
 * table is posted. PostToForum writes a local page carrying the subject and the current table and
 * opens it, keeping a copy of that table in sending_. The browser's callbacks then settle it. The
 * first non-file page to load moves the copy into lastPostedHtml_. An HTTP error or a load failure
 * drops it and tells the user. PublishContactsToForum fills the table and runs the dialog modally.
 */
#include "lists/ui/forum_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/browser.h"
#include "common/codepage.h"
#include "common/error_guard.h"
#include "common/line_file.h"
#include "common/load_failure_words.h"
#include "common/settings_store.h"
#include "common/ui/browser_factory.h"
#include "common/ui/message_service.h"
#include "common/ui/qt_text.h"
#include "lists/contact_list.h"
#include "lists/forum_post.h"

namespace sarvex {
namespace {

constexpr int kWidth = 780;
constexpr int kHeight = 540;

// The posting page's path is handed to Navigate as GBK text, converted from its UTF-8 form.
std::string PathText(const std::filesystem::path& path) {
  const auto utf8 = path.u8string();
  return Utf8ToGbk(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

}  // namespace

ForumWindow::ForumWindow(ForumWindowServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName("FBBS");
  setWindowTitle(QStringLiteral("bbs"));
  resize(kWidth, kHeight);

  auto* column = new QVBoxLayout(this);
  auto* strip = new QHBoxLayout;
  auto* label = new QLabel(QString::fromUtf8("主题:"), this);
  label->setObjectName("Label1");
  subject_ = new QLineEdit(this);
  subject_->setObjectName("suiEdit1");
  auto* post = new QPushButton(QString::fromUtf8("发表到论坛"), this);
  post->setObjectName("suiButton4");
  post->setAutoDefault(false);
  strip->addWidget(label);
  strip->addWidget(subject_, 1);
  strip->addWidget(post);
  column->addLayout(strip);

  auto* page = new QWidget(this);
  page->setObjectName("browserPage");
  column->addWidget(page, 1);
  browser_ = services_.browsers->Embed(page, "CppWebBrowser1").browser;
  // The posting page is a local file that posts to the forum.
  browser_->SetLocalPagesReachWeb(true);
  browser_->onDocumentComplete = [this](Browser&, const PageSnapshot& page) {
    SubmissionLoaded(page.address, page.httpStatus);
  };
  browser_->onLoadFailed = [this](Browser&, PageFailure, std::string_view reason) {
    SubmissionFailed(std::string(reason));
  };

  connect(post, &QPushButton::clicked, this, &ForumWindow::PostToForum);
}

// A stored host that is empty counts as none, so the built-in host is used.
std::string ForumWindow::ForumHost() const {
  std::string host = services_.settings->ReadSetting(kForumHostValueName, kForumSettingsKey);
  return host.empty() ? std::string(kDefaultForumHost) : host;
}

std::filesystem::path ForumWindow::PostingPagePath() const {
  return services_.tempFolder / kForumPostingPageFileName;
}

void ForumWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  StartSubjectFromKeyword();
}

void ForumWindow::mousePressEvent(QMouseEvent* event) {
  QDialog::mousePressEvent(event);
  ClearSubject();
}

void ForumWindow::StartSubjectFromKeyword() {
  Guarded("StartSubjectFromKeyword", [&] {
    // The keyword hook may be unset; the subject then keeps whatever it holds.
    if (services_.keyword) subject_->setText(FromGbk(services_.keyword()));
  });
}

void ForumWindow::ClearSubject() {
  Guarded("ClearSubject", [&] { subject_->clear(); });
}

void ForumWindow::PostToForum() {
  Guarded("PostToForum", [&] {
    const std::string subject = ToGbk(subject_->text());
    if (subject.empty()) {
      services_.messages->Inform(Gbk("主题不能为空!"));
      return;
    }
    const std::string host = ForumHost();
    // A table identical to the last one the forum answered is refused, and the browser is sent
    // back to the forum's start page instead.
    if (forumTableHtml_ == lastPostedHtml_) {
      services_.messages->Inform(Gbk("这个你已经发布过了,请不要重复发布"));
      browser_->Navigate(ForumStartAddress(host));
      return;
    }
    // Only a repeat of the very table awaiting an answer is refused; a different table replaces
    // the submission under way.
    if (sending_ && *sending_ == forumTableHtml_) {
      services_.messages->Inform(Gbk("正在发表到论坛，请等论坛答复"));
      return;
    }
    const std::filesystem::path page = PostingPagePath();
    ThrowIfFailed(WriteFileAtomic(page, ForumPostingPage(host, subject, forumTableHtml_)));
    // Posted once the forum's answer has loaded, not before.
    sending_ = forumTableHtml_;
    browser_->Navigate(PathText(page));
  });
}

void ForumWindow::SubmissionLoaded(const std::string& address, int httpStatus) {
  Guarded("SubmissionLoaded", [&] {
    // The posting page itself (a local file) only starts the submission.
    if (!sending_ || LowerAscii(address).starts_with("file:")) return;
    // For example, status 404 reports its words plus " (HTTP 404)" and clears sending_, so the
    // same table may be sent again.
    if (httpStatus >= 400) {
      SubmissionFailed(Utf8ToGbk(HttpStatusWords(httpStatus)) + " (HTTP " +
                       std::to_string(httpStatus) + ")");
      return;
    }
    lastPostedHtml_ = std::move(*sending_);
    sending_.reset();
  });
}

void ForumWindow::SubmissionFailed(const std::string& reason) {
  Guarded("SubmissionFailed", [&] {
    // Load failures outside a submission, such as the start page failing, show nothing.
    if (!sending_) return;
    sending_.reset();
    services_.messages->Inform(Gbk("没有发表到论坛：") + reason +
                               Gbk("\n请检查网络后再按“发表到论坛”。"));
  });
}

void PublishContactsToForum(ContactList& list, QPushButton* button, ForumWindow& forum) {
  Guarded("PublishContactsToForum", [&] {
    // De-duplication happens before the size test, so a list holding only duplicates still opens
    // the window with its remaining rows.
    list.RemoveDuplicateRows();
    if (list.Size() == 0) return;
    // QPointer becomes null if the button is destroyed while the modal loop runs, so it is never
    // touched after deletion.
    QPointer<QPushButton> guard(button);
    if (guard) guard->setEnabled(false);
    // Re-enabled however the window ends.
    struct Enable {
      QPointer<QPushButton>& b;
      ~Enable() {
        if (b) b->setEnabled(true);
      }
    } enable{guard};
    forum.SetForumTableHtml(ForumTableHtml(list.Rows()));
    forum.exec();
  });
}

}  // namespace sarvex
