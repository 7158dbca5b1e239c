// The report data set that the report tests, the journeys and the fuzzers
// share, written into the current directory: the people of "Pimo.Dat" and the
// eight fragments of their report (empty; a test writes the ones it needs).
#pragma once

namespace reportdata {

inline constexpr int OwnerCode = 23;   // fragments 23-1.Typ ...
inline constexpr int ClientCode = 42;  // ... 42-2.Typ, Scrn240A.Dat ...

// The owner Defg Abc (M) and one client, Hij Klm (F): record 1.
void WriteOwnerAndClient(int ownerCode = OwnerCode, int clientCode = ClientCode);
// The owner Ann Lee (F, OwnerCode) and two clients, Hij Abc (M, 41) and
// Defg Klm (F, ClientCode): the chooser lists Abc first, Klm second.
void WriteOwnerAndTwoClients();
// The eight fragments of the report for ownerCode and clientCode, empty.
void WriteEmptyFragments(int ownerCode = OwnerCode, int clientCode = ClientCode);

}  // namespace reportdata
