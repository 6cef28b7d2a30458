// The program the journal crash test kills: a window on the data folder the
// test names, which harvests two engines' result pages and rows of a crawl
// page, prints the rows and waits to be killed.
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <cstdlib>
#include <iostream>

#include "common/codepage.h"
#include "tests/lists/journal_crash_program.h"
#include "tests/support/fixtures.h"

int main(int argc, char** argv) {
  using namespace sarvex;
  using namespace sarvex::test;
  const char* folder = std::getenv(kFolderVariable);
  if (!folder || !*folder) {
    std::cerr << "journal_crash_child: " << kFolderVariable << " is not set\n";
    return 2;
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  Program program(folder);
  program.Find<QCheckBox>("cbAll")->click();
  PageSnapshot page;
  page.address = "http://e1.test/s?p=x";
  page.bodyText = LoadFixture("harvest_marker_yahoo.txt");
  page.bodyHtml = "<p>page</p>";
  program.browsers.ForPage("t1")->LoadDocument(page);
  page.address = "http://e11.test/s?q=x";
  page.bodyText.clear();
  page.bodyHtml = LoadFixture("harvest_marker_listing.html");
  program.browsers.ForPage("t11")->LoadDocument(page);
  HarvestSource crawl;
  crawl.kind = HarvestSourceKind::Crawl;
  crawl.address = Gbk("http://c.test/公司/");
  crawl.keyword = Gbk("五金");
  crawl.time = 1'700'000'000;
  for (const char* company : {"甲贸易有限公司", "乙五金厂"}) {
    ContactRecord record;
    record.Company = Gbk(company);
    record.Phone = "0571-88886666";
    program.Contacts().Append(record, &crawl);
  }
  const ContactList& list = program.Contacts();
  for (std::size_t i = 0; i < list.Size(); ++i) std::cout << "row " << RowLine(list, i) << "\n";
  std::cout << "harvested " << list.Size() << std::endl;
  for (;;) pause();
}
