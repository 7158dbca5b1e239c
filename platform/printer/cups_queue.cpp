// A CUPS queue as the printer. A print job's bytes are collected and sent as
// one CUPS job when it ends: laid out and rendered as PDF, or passed unchanged
// to a raw queue. The status byte comes from the queue's state, asked on a
// connection kept open, at most every 200 ms. Part of the print module
// (print_module.h): only a job for a CUPS queue loads libcups.
#include <cups/cups.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/printer/page_layout.h"
#include "platform/printer/paper_size.h"
#include "platform/printer/print_module.h"
#include "platform/printer/printer_port.h"
#include "platform/printer/status_bytes.h"

namespace printer_module {
using namespace printer_port;
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto StatusAge = std::chrono::milliseconds(200);
constexpr auto ReconnectPause = std::chrono::seconds(2);
constexpr int ConnectTimeoutMs = 2000;
constexpr double RequestTimeoutSeconds = 5.0;
constexpr const char* JobName = "PIMO";
constexpr const char* RawModel = "Local Raw Printer";

http_t* connection = nullptr;
Clock::time_point lastConnectTry;
bool connectTried = false;
std::string queueName;   // empty: the default destination, looked up when needed
bool followDefault = false;
std::string cupsJob;
std::uint8_t lastStatus = StatusNoPrinter;
Clock::time_point lastAsked;
bool asked = false;
std::string problem;  // why the queue last read as in trouble or refused a job

std::string SchedulerDown() { return std::string("the CUPS scheduler at ") + cupsServer() + " does not answer"; }

std::string QueueLabel() { return queueName.empty() ? "the CUPS default destination" : "the CUPS queue " + queueName; }

http_t* Connect() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              ConnectTimeoutMs, nullptr);
  // A server that stops answering fails the request instead of holding the program.
  if (http) httpSetTimeout(http, RequestTimeoutSeconds, nullptr, nullptr);
  return http;
}

bool EnsureConnected() {
  if (connection) return true;
  if (connectTried && Clock::now() - lastConnectTry < ReconnectPause) return false;
  connectTried = true;
  lastConnectTry = Clock::now();
  connection = Connect();
  if (!connection) problem = SchedulerDown();
  return connection != nullptr;
}

void Disconnect() {
  if (connection) httpClose(connection);
  connection = nullptr;
}

std::string DefaultQueue(http_t* http) {
  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(http, &dests);
  cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests);
  std::string name = dest ? dest->name : "";
  cupsFreeDests(count, dests);
  return name;
}

bool EnsureQueue() {
  if (!queueName.empty()) return true;
  if (!followDefault || !EnsureConnected()) return false;
  queueName = DefaultQueue(connection);
  if (queueName.empty()) problem = "the CUPS scheduler names no default destination";
  return !queueName.empty();
}

// Get-Printer-Attributes for the queue; null when it cannot be asked.
ipp_t* AskQueue(const std::vector<const char*>& attributes) {
  if (!EnsureConnected() || !EnsureQueue()) return nullptr;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   queueName.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(attributes.size()), nullptr, attributes.data());
  ipp_t* response = cupsDoRequest(connection, request, "/");
  if (response && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) return response;
  bool lost = !response && httpError(connection) != 0;
  if (response && ippGetStatusCode(response) == IPP_STATUS_ERROR_NOT_FOUND) problem = QueueLabel() + " does not exist";
  else if (lost) problem = SchedulerDown();
  else problem = QueueLabel() + " cannot be asked: " + cupsLastErrorString();
  if (lost) Disconnect();
  ippDelete(response);
  return nullptr;
}

std::uint8_t AskStatus() {
  ipp_t* response = AskQueue({"printer-state", "printer-state-reasons", "printer-is-accepting-jobs"});
  if (!response) return StatusNoPrinter;
  ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  ipp_attribute_t* reasonList = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
  std::vector<std::string> reasons;
  for (int i = 0; i < ippGetCount(reasonList); ++i) reasons.emplace_back(ippGetString(reasonList, i, nullptr));
  std::uint8_t status = QueueToBios(state ? ippGetInteger(state, 0) : IPP_PSTATE_IDLE,
                                    accepting ? ippGetBoolean(accepting, 0) != 0 : true, reasons);
  ippDelete(response);
  if (status != StatusReady) {
    std::string said;
    for (const std::string& reason : reasons) said += (said.empty() ? "" : ", ") + reason;
    problem = QueueLabel() + " is stopped or in trouble (" + (said.empty() ? "no reason given" : said) + ")";
  }
  return status;
}

bool IsRawQueue() {
  ipp_t* response = AskQueue({"printer-make-and-model"});
  if (!response) return false;
  ipp_attribute_t* model = ippFindAttribute(response, "printer-make-and-model", IPP_TAG_TEXT);
  bool raw = model && std::string(ippGetString(model, 0, nullptr)) == RawModel;
  ippDelete(response);
  return raw;
}

// The whole document goes in one piece: a long pause inside one can make
// the server give up on it.
bool SendJob(const std::string& document, const char* format) {
  int id = cupsCreateJob(connection, queueName.c_str(), JobName, 0, nullptr);
  problem = QueueLabel() + " refused the job: ";
  if (id == 0) {
    problem += cupsLastErrorString();
    return false;
  }
  if (cupsStartDocument(connection, queueName.c_str(), id, JobName, format, 1) != HTTP_STATUS_CONTINUE) {
    problem += cupsLastErrorString();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queueName.c_str(), id, 0);
    return false;
  }
  bool written = cupsWriteRequestData(connection, document.data(), document.size()) == HTTP_STATUS_CONTINUE;
  bool finished = cupsFinishDocument(connection, queueName.c_str()) == IPP_STATUS_OK;
  if (written && finished) {
    problem.clear();
    return true;
  }
  problem += cupsLastErrorString();
  cupsCancelJob2(CUPS_HTTP_DEFAULT, queueName.c_str(), id, 0);
  return false;
}

}  // namespace

bool CupsHasDefault() {
  cupsSetServer(nullptr);  // take CUPS_SERVER as it is now
  http_t* http = Connect();
  if (!http) return false;
  bool found = !DefaultQueue(http).empty();
  httpClose(http);
  return found;
}

void CupsOpen(const std::string& queue) {
  cupsSetServer(nullptr);
  queueName = queue;
  followDefault = queue.empty();
  cupsJob.clear();
  asked = false;
  connectTried = false;
  problem.clear();
  EnsureConnected();
  EnsureQueue();
}

std::uint8_t CupsStatus() {
  if (asked && Clock::now() - lastAsked < StatusAge) return lastStatus;
  lastStatus = AskStatus();
  lastAsked = Clock::now();
  asked = true;
  return lastStatus;
}

int CupsWrite(std::uint8_t byte) {
  cupsJob += static_cast<char>(byte);
  return IoOk;
}

// The job is kept until it is sent or canceled: one the server refused can be
// sent again once the user has put the trouble right.
bool CupsEndJob(bool canceled) {
  if (canceled || cupsJob.empty()) {
    cupsJob.clear();
    return true;
  }
  asked = false;  // the queue's state changes with the new job
  if (!EnsureConnected() || !EnsureQueue()) return false;
  bool sent = true;
  if (IsRawQueue()) {
    sent = SendJob(cupsJob, CUPS_FORMAT_RAW);
  } else if (std::vector<Page> pages = LayOutPages(cupsJob); !pages.empty()) {
    std::string pdf;
    if (!RenderPdf(pages, PaperFromEnvironment(), pdf)) {
      problem = "the PDF pages of the job for " + QueueLabel() + " cannot be made";
      return false;
    }
    sent = SendJob(pdf, CUPS_FORMAT_PDF);
  }
  if (sent) cupsJob.clear();
  return sent;
}

void CupsLookAgain() {
  asked = false;
  connectTried = false;
}

void CupsClose() {
  Disconnect();
  cupsJob.clear();
  queueName.clear();
  followDefault = false;
}

std::string CupsQueueName() { return queueName; }

std::string CupsProblem() { return problem; }

}  // namespace printer_module
