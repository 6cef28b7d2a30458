#pragma once
// sarvex-harvest run as a program by the end-to-end tests: its exit status and
// what it wrote.

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

namespace sarvex::test {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Starts sarvex-harvest with `args`; its standard output goes to `outputFile`
// when one is given (as a shell's "> FILE" would send it).
inline std::unique_ptr<QProcess> StartHarvest(const std::vector<std::string>& args,
                                              const QString& outputFile = {}) {
  auto process = std::make_unique<QProcess>();
  process->setProgram(QCoreApplication::applicationDirPath() + "/sarvex-harvest");
  QStringList list;
  for (const std::string& arg : args) list << QString::fromStdString(arg);
  process->setArguments(list);
  if (!outputFile.isEmpty()) process->setStandardOutputFile(outputFile, QIODevice::Append);
  process->start();
  return process;
}

// Waits for a started sarvex-harvest to end: its status (-1 when it crashed or
// was killed) and what it wrote.
inline ToolRun Finished(QProcess& process, int timeoutMs = 180000) {
  ToolRun run;
  // One that ended while the caller let events run is over already.
  const bool over = process.state() == QProcess::NotRunning ||
                    (process.waitForStarted(30000) && process.waitForFinished(timeoutMs));
  if (!over || process.error() == QProcess::FailedToStart) {
    run.err = "sarvex-harvest did not run: " + process.errorString().toStdString();
    return run;
  }
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

// Runs sarvex-harvest with `args`; its standard output goes to `outputFile` when
// one is given, else into ToolRun::out.
inline ToolRun Harvest(const std::vector<std::string>& args, const QString& outputFile = {}) {
  return Finished(*StartHarvest(args, outputFile));
}

}  // namespace sarvex::test
