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

// The CUPS back end's state inside the print module.
struct QueueState {
  http_t* connection = nullptr;  // kept open between requests
  Clock::time_point lastConnectTry;
  bool connectTried = false;                  // a server that does not answer is tried again after a pause
  std::string queueName;                      // empty: the default destination, looked up when needed
  bool followDefault = false;                 // the queue is the default destination
  std::string job;                            // the bytes of the print job, until it is sent or canceled
  std::uint8_t lastStatus = StatusNoPrinter;  // the queue's state as last asked
  Clock::time_point lastAsked;
  bool asked = false;   // lastStatus holds an answer
  std::string problem;  // why the queue last read as in trouble or refused a job
};
QueueState cups;

std::string SchedulerDown() { return std::string("the CUPS scheduler at ") + cupsServer() + " does not answer"; }

std::string QueueLabel() {
  return cups.queueName.empty() ? "the CUPS default destination" : "the CUPS queue " + cups.queueName;
}

http_t* Connect() {
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectTimeoutMs, nullptr);
  // A server that stops answering fails the request instead of holding the program.
  if (http) httpSetTimeout(http, RequestTimeoutSeconds, nullptr, nullptr);
  return http;
}

bool EnsureConnected() {
  if (cups.connection) return true;
  if (cups.connectTried && Clock::now() - cups.lastConnectTry < ReconnectPause) return false;
  cups.connectTried = true;
  cups.lastConnectTry = Clock::now();
  cups.connection = Connect();
  if (!cups.connection) cups.problem = SchedulerDown();
  return cups.connection != nullptr;
}

void Disconnect() {
  if (cups.connection) httpClose(cups.connection);
  cups.connection = nullptr;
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
  if (!cups.queueName.empty()) return true;
  if (!cups.followDefault || !EnsureConnected()) return false;
  cups.queueName = DefaultQueue(cups.connection);
  if (cups.queueName.empty()) cups.problem = "the CUPS scheduler names no default destination";
  return !cups.queueName.empty();
}

// Get-Printer-Attributes for the queue; null when it cannot be asked.
ipp_t* AskQueue(const std::vector<const char*>& attributes) {
  if (!EnsureConnected() || !EnsureQueue()) return nullptr;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   cups.queueName.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(attributes.size()), nullptr, attributes.data());
  ipp_t* response = cupsDoRequest(cups.connection, request, "/");
  if (response && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) return response;
  bool lost = !response && httpError(cups.connection) != 0;
  if (response && ippGetStatusCode(response) == IPP_STATUS_ERROR_NOT_FOUND)
    cups.problem = QueueLabel() + " does not exist";
  else if (lost) cups.problem = SchedulerDown();
  else cups.problem = QueueLabel() + " cannot be cups.asked: " + cupsLastErrorString();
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
    cups.problem = QueueLabel() + " is stopped or in trouble (" + (said.empty() ? "no reason given" : said) + ")";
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
  int id = cupsCreateJob(cups.connection, cups.queueName.c_str(), JobName, 0, nullptr);
  cups.problem = QueueLabel() + " refused the job: ";
  if (id == 0) {
    cups.problem += cupsLastErrorString();
    return false;
  }
  if (cupsStartDocument(cups.connection, cups.queueName.c_str(), id, JobName, format, 1) != HTTP_STATUS_CONTINUE) {
    cups.problem += cupsLastErrorString();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, cups.queueName.c_str(), id, 0);
    return false;
  }
  bool written = cupsWriteRequestData(cups.connection, document.data(), document.size()) == HTTP_STATUS_CONTINUE;
  bool finished = cupsFinishDocument(cups.connection, cups.queueName.c_str()) == IPP_STATUS_OK;
  if (written && finished) {
    cups.problem.clear();
    return true;
  }
  cups.problem += cupsLastErrorString();
  cupsCancelJob2(CUPS_HTTP_DEFAULT, cups.queueName.c_str(), id, 0);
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
  cups.queueName = queue;
  cups.followDefault = queue.empty();
  cups.job.clear();
  cups.asked = false;
  cups.connectTried = false;
  cups.problem.clear();
  EnsureConnected();
  EnsureQueue();
}

std::uint8_t CupsStatus() {
  if (cups.asked && Clock::now() - cups.lastAsked < StatusAge) return cups.lastStatus;
  cups.lastStatus = AskStatus();
  cups.lastAsked = Clock::now();
  cups.asked = true;
  return cups.lastStatus;
}

int CupsWrite(std::uint8_t byte) {
  cups.job += static_cast<char>(byte);
  return IoOk;
}

// The job is kept until it is sent or canceled: one the server refused can be
// sent again once the user has put the trouble right.
bool CupsEndJob(bool canceled) {
  if (canceled || cups.job.empty()) {
    cups.job.clear();
    return true;
  }
  cups.asked = false;  // the queue's state changes with the new job
  if (!EnsureConnected() || !EnsureQueue()) return false;
  bool sent = true;
  if (IsRawQueue()) {
    sent = SendJob(cups.job, CUPS_FORMAT_RAW);
  } else if (std::vector<Page> pages = LayOutPages(cups.job); !pages.empty()) {
    std::string pdf;
    if (!RenderPdf(pages, PaperFromEnvironment(), pdf)) {
      cups.problem = "the PDF pages of the job for " + QueueLabel() + " cannot be made";
      return false;
    }
    sent = SendJob(pdf, CUPS_FORMAT_PDF);
  }
  if (sent) cups.job.clear();
  return sent;
}

void CupsLookAgain() {
  cups.asked = false;
  cups.connectTried = false;
}

void CupsClose() {
  Disconnect();
  cups.job.clear();
  cups.queueName.clear();
  cups.followDefault = false;
}

std::string CupsQueueName() { return cups.queueName; }

std::string CupsProblem() { return cups.problem; }

}  // namespace printer_module
