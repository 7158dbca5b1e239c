// Composing a client's report from the eight fragment files chosen by the
// owner's and the client's profile codes, re-broken to 66 columns.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_state.h"
#include "report/template_codes.h"

namespace report {

// What a composition tells its caller while it works, each through a plain
// function that may be null: a percentage of the work reached for the first
// time in this run (see LastPercentShown), and the end of loading, when the
// formatting begins. Composition itself never draws.
struct Progress {
  void (*percentReached)(int percent) = nullptr;
  void (*formattingBegins)() = nullptr;
};

// The report of this owner and this client, as read from "Pimo.Dat" by the
// caller: both go to ReportOwner and ReportClient without their trailing
// blanks, the eight fragments are read, their codes expanded and the
// paragraphs re-broken; every one of the 750 lines is then 66 characters long.
void ComposeReport(const records::SubjectRecord& owner, const records::SubjectRecord& client,
                   const Progress& progress = {});
// The same for the owner (record 0) and the client at recordNumber, read from
// "Pimo.Dat" in one read.
void ComposeReport(int recordNumber, const Progress& progress = {});

// Appends the lines of one fragment file to ReportLines; the owner's fragment
// speaks of subject 1, the owner; all others of subject 2, the client.
void LoadFragment(std::string_view fileName, PronounsOf pronouns);

// Whether line b is joined to line a when paragraphs are re-broken.
bool NeedsJoin(std::string_view a, std::string_view b);

// One step of the work: tells progress of a percentage first reached in this run.
void AdvanceProgress(int& counter, const Progress& progress);

// "S", "A", "E" or "D" by the last digit of a client's profile code (1 to 4);
// an empty text for any other digit.
std::string_view StyleLetter(int profileCode);

// The name of fragment 1..8 for an owner's and a client's profile codes.
std::string FragmentName(int order, int ownerCode, int clientCode);

inline constexpr int FragmentCount = 8;
// The lines of one fragment as its file gives them.
using FragmentLines = std::vector<std::string>;

// The report of these eight fragments (in loading order) for this owner and
// client, were the table unlimited: the composition of ComposeReport on texts
// in memory, with no file. Its lines are cut to the report width without
// trailing blanks, up to the last that holds text. Above MaxReportLines the
// program's report loses text at its end.
std::vector<std::string> ComposeFragments(std::span<const FragmentLines, FragmentCount> fragments,
                                          records::SubjectRecord owner, records::SubjectRecord client);

// How many lines ComposeFragments gives.
int MeasureReport(std::span<const FragmentLines, FragmentCount> fragments, records::SubjectRecord owner,
                  records::SubjectRecord client);

// Names as the report writes them: trailing blanks off.
void TrimNames(records::SubjectRecord& subject);
// One fragment line as the report keeps it: trailing blanks off, codes filled in.
Str80 PrepareLine(std::string_view text, const records::SubjectRecord& owner, const records::SubjectRecord& client,
                  PronounsOf pronouns);

// Whose pronouns fragment 1..8 speaks of: subject 1 (the owner) for the
// owner's fragment, subject 2 (the client) for all others.
PronounsOf FragmentPronouns(int order);

}  // namespace report
