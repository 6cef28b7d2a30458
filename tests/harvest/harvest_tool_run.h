#pragma once
// sarvex-harvest run as a program by the end-to-end tests: its exit status and
// what it wrote.

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace sarvex::test {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs sarvex-harvest with `args`; its standard output goes to `outputFile` when
// one is given (as a shell's "> FILE" would send it), else into ToolRun::out.
inline ToolRun Harvest(const std::vector<std::string>& args, const QString& outputFile = {}) {
  QProcess process;
  process.setProgram(QCoreApplication::applicationDirPath() + "/sarvex-harvest");
  QStringList list;
  for (const std::string& arg : args) list << QString::fromStdString(arg);
  process.setArguments(list);
  if (!outputFile.isEmpty()) process.setStandardOutputFile(outputFile, QIODevice::Append);
  process.start();
  ToolRun run;
  if (!process.waitForStarted(30000) || !process.waitForFinished(180000)) {
    run.err = "sarvex-harvest did not run: " + process.errorString().toStdString();
    return run;
  }
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

}  // namespace sarvex::test
