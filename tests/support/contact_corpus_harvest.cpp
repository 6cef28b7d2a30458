/*
 * Runs sarvex-harvest once as a child process over the given corpus pages, telling it to write
 * contacts as JSON lines into a scratch file, then reads that file back. HarvestCorpus builds the
 * argument list, waits for the run, and keeps the exit status and standard error. Each line whose
 * kind is "contact" is handed to ReadContact, which files its fields, converted from UTF-8 to GBK,
 * under the file name of the page it came from. FoundOn then answers a page's records by that
 * name.
 */
#include "tests/support/contact_corpus_harvest.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>
#include <array>
#include <stdexcept>
#include <string_view>

#include "common/codepage.h"
#include "common/line_file.h"
#include "tests/support/fixtures.h"

namespace sarvex::test {
namespace {

// The members of a contact object of --jsonl, in column order.
constexpr std::array<std::string_view, ContactRecord::kFieldCount> kJsonFields = {
    "company", "contact",  "phone", "mobile",   "fax",
    "address", "postcode", "email", "homepage", "personInCharge"};

// A whole corpus through the browser engine on a busy machine.
constexpr int kRunMs = 170000;

void ReadContact(const QJsonObject& object, CorpusHarvest& harvest) {
  ContactRecord record;
  for (std::size_t f = 0; f < kJsonFields.size(); ++f) {
    const QString value = object[QString::fromLatin1(kJsonFields[f])].toString();
    record.Field(static_cast<int>(f)) = Utf8ToGbk(value.toStdString());
  }
  const QString address = object["source"].toObject()["address"].toString();
  harvest.found[QUrl(address).fileName().toStdString()].push_back(std::move(record));
}

}  // namespace

// The static empty list lets a page with no records still be answered by reference.
const std::vector<ContactRecord>& CorpusHarvest::FoundOn(const std::string& file) const {
  static const std::vector<ContactRecord> none;
  const auto at = found.find(file);
  return at == found.end() ? none : at->second;
}

CorpusHarvest HarvestCorpus(const std::filesystem::path& dir, const std::vector<CorpusPage>& pages,
                            const std::vector<std::string>& extraArgs) {
  ScratchDir scratch;
  const std::filesystem::path jsonl = scratch / "contacts.jsonl";
  QStringList args = {"--contacts", "--jsonl", QString::fromStdString(jsonl.string())};
  for (const std::string& arg : extraArgs) args << QString::fromStdString(arg);
  // Pages are passed as absolute paths, so the child's working folder does not matter.
  for (const CorpusPage& page : pages) {
    args << QString::fromStdString(std::filesystem::absolute(dir / page.file).string());
  }

  QProcess process;
  process.start(QCoreApplication::applicationDirPath() + "/sarvex-harvest", args);
  CorpusHarvest harvest;
  // On a start failure or timeout the child is killed and waited for before returning, so none is
  // left running; status stays -1 and found stays empty.
  if (!process.waitForStarted(30000) || !process.waitForFinished(kRunMs)) {
    harvest.errors = "sarvex-harvest did not run: " + process.errorString().toStdString();
    process.kill();
    process.waitForFinished();
    return harvest;
  }
  // A crash or kill counts as -1, never as an exit code.
  harvest.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  harvest.errors = process.readAllStandardError().toStdString();

  std::vector<std::string> lines;
  // A run that wrote no file returns only status and errors; a file that exists but cannot be read
  // throws instead.
  if (!std::filesystem::exists(jsonl)) return harvest;  // nothing harvested
  if (const FileResult read = ReadLineFile(jsonl, lines); !read) {
    throw std::runtime_error(read.error);
  }
  for (const std::string& line : lines) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
      throw std::runtime_error("sarvex-harvest wrote a line that is no JSON object: " + line);
    }
    // Lines of any other kind are skipped.
    if (document.object()["kind"].toString() == "contact") ReadContact(document.object(), harvest);
  }
  return harvest;
}

}  // namespace sarvex::test
