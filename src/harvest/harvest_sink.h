#pragma once
// Where a harvester puts what it finds, as it finds it: lines for the harvest
// output, page-file jobs to start, contact records for the contact list.

#include <string>
#include <vector>

#include "contacts/contact_record.h"
#include "harvest/harvest_job.h"

namespace sarvex {

class HarvestSink {
 public:
  virtual ~HarvestSink() = default;
  virtual void EmitLine(std::string line) = 0;
  virtual void StartJob(const HarvestJob& job) = 0;
  virtual void AddContact(ContactRecord record) = 0;
};

// Keeps everything, in order.
class CollectingHarvestSink : public HarvestSink {
 public:
  void EmitLine(std::string line) override { lines.push_back(std::move(line)); }
  void StartJob(const HarvestJob& job) override { jobs.push_back(job); }
  void AddContact(ContactRecord record) override { contacts.push_back(std::move(record)); }

  std::vector<std::string> lines;
  std::vector<HarvestJob> jobs;
  std::vector<ContactRecord> contacts;
};

}  // namespace sarvex
