// Data directories for the tests of clients who answered away from PIMO: the
// delivered data set with an owner stored, and the answers of one client.
#pragma once
#include <string>
#include <vector>

namespace answerstest {

// The delivered data set copied into dir (made if missing; the current directory by default),
// and "Pimo.Dat" with the owner Olga Owner and the given clients.
void MakeDataDir(const std::string& dir = ".", int clients = 0);

// 24 answers, 1..4 each, that differ from question to question.
std::vector<int> SomeAnswers(int seed);
std::string Joined(const std::vector<int>& answers, char separator = ',');
// The answer code for the answers, as the page makes it for the delivered
// questionnaire.
std::string CodeFor(const std::vector<int>& answers, char sex, const std::string& questionsFile);

}  // namespace answerstest
