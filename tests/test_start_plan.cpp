// The start-up run's plan over every sequence of Kovalith's answers, in every mode: a report the summary reads, the status the guide gives, and nothing said that no answer showed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "contract/kovalith.h"
#include "fleet/report.h"
#include "fleet/start_plan.h"

namespace {

using namespace fleet;

// Every status Kovalith gives, and what the kit makes of a run that could not start (20), did
// not end (23) or crashed (24; the raw 0xC0000005 too).
const int kAnswers[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 16, 20, 23, 24, static_cast<int>(0xC0000005u)};

// What a run may answer: what the contract lets Kovalith answer (held to the real program by the
// contract's own test), the first version's 0 and the kit's own 20, 23 and 24. The kit reads
// anything else as 24.
int AsTheKitReadsIt(const std::string& argument, int answer) {
    contract::Run run = contract::Run::kStateCheck;
    EXPECT_TRUE(contract::RunOf(argument.c_str(), &run)) << argument;
    const std::set<int> kits{0, 20, 23, 24};
    return contract::MayAnswer(run, answer) || kits.count(answer) ? answer : 24;
}

struct Leaf {
    std::vector<std::string> asked;
    std::vector<int> answers;  // as the kit reads them
    PlanStep step;
};

void Explore(const PlanInput& input, std::vector<int>& answers, std::vector<std::string>& asked, std::vector<Leaf>& leaves) {
    PlanStep step = NextStep(input, answers);
    if (step.finished) {
        Leaf leaf{asked, {}, step};
        for (size_t i = 0; i < answers.size(); ++i) leaf.answers.push_back(AsTheKitReadsIt(asked[i], answers[i]));
        leaves.push_back(leaf);
        return;
    }
    ASSERT_LT(asked.size(), 10u) << "a plan that never ends";
    asked.push_back(step.argument);
    for (int answer : kAnswers) {
        answers.push_back(answer);
        Explore(input, answers, asked, leaves);
        answers.pop_back();
    }
    asked.pop_back();
}

std::string Show(const Leaf& leaf) {
    std::string shown;
    for (size_t i = 0; i < leaf.asked.size(); ++i) shown += leaf.asked[i] + "=" + std::to_string(leaf.answers[i]) + " ";
    return shown;
}

class EveryAnswer : public ::testing::TestWithParam<Mode> {};

TEST_P(EveryAnswer, TheReportTheStatusAndTheLinesSayOnlyWhatTheAnswersShowed) {
    const Mode mode = GetParam();
    const PlanInput input{mode, mode == Mode::kChange ? "old" : "fleet", mode == Mode::kChange ? "new" : "",
                          mode == Mode::kUnlockFor ? 60 : 0};
    const std::string given = "/C:" + (mode == Mode::kChange ? std::string("new") : std::string("fleet"));
    std::vector<int> answers;
    std::vector<std::string> asked;
    std::vector<Leaf> leaves;
    Explore(input, answers, asked, leaves);
    ASSERT_GT(leaves.size(), 1000u);
    // The statuses the guide lists for the start-up run.
    const std::set<int> guide{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 16, 20, 22, 23, 24};
    for (const Leaf& leaf : leaves) {
        SCOPED_TRACE(Show(leaf));
        const PlanStep& s = leaf.step;
        Report r = s.report;
        r.name = "PC01";
        r.time = "2026/12/13 08:05:09";
        r.kit = kKitVersion;
        Report back;
        std::string reason;
        // The run asks a PC it finds locked whether a device is in use: every answer is read back.
        if (r.state == State::kLocked)
            for (Device device : {Device::kInUse, Device::kNotInUse, Device::kUnknown}) {
                Report asked = r;
                asked.device = device;
                ASSERT_TRUE(Parse("PC01.txt", Format(asked), &back, &reason)) << Format(asked) << reason;
                ASSERT_EQ(Format(back), Format(asked));
            }
        ASSERT_EQ(Parse("PC01.txt", Format(r), &back, &reason), r.state != State::kLocked) << Format(r) << reason;
        // A PC left not locked may keep the end of an unlock with one: read back too.
        if (r.state == State::kNotLocked) {
            Report until = r;
            until.untilUtc = "2026/12/13 00:05:00";
            ASSERT_TRUE(Parse("PC01.txt", Format(until), &back, &reason)) << Format(until) << reason;
            ASSERT_EQ(Format(back), Format(until));
        }
        if (r.state == State::kLocked) r.device = Device::kInUse;
        ASSERT_FALSE(s.lines.empty());

        // The state: the first state check's, then the last's.
        int firstCheck = -1, lastCheck = -1, lastGiven = -1;
        bool unlocked = false, lockedAfterUnlock = false, unlockFailed = false, lockedAfterFailure = false;
        for (size_t i = 0; i < leaf.asked.size(); ++i) {
            const std::string& a = leaf.asked[i];
            if (a == "/I:") (firstCheck < 0 ? firstCheck : lastCheck) = leaf.answers[i];
            if (a == given) lastGiven = leaf.answers[i];
            if (a.compare(0, 3, "/U:") == 0 && leaf.answers[i] == 0 && mode == Mode::kChange) unlocked = true;
            if (unlocked && a.compare(0, 3, "/S:") == 0) lockedAfterUnlock = true;
            if (unlockFailed && a.compare(0, 3, "/S:") == 0) lockedAfterFailure = true;
            if (a.compare(0, 3, "/U:") == 0 && leaf.answers[i] != 0 && mode == Mode::kChange) unlockFailed = true;
        }
        ASSERT_EQ(leaf.asked.at(0), "/I:");
        EXPECT_EQ(r.atStart, firstCheck == 4 ? State::kLocked : firstCheck == 3 ? State::kNotLocked : State::kUnknown);
        if (lastCheck >= 0) { EXPECT_EQ(r.check, lastCheck); }
        // Locked only where a state check said so.
        if (r.state == State::kLocked) { EXPECT_TRUE(lastCheck == 4 || (lastCheck < 0 && firstCheck == 4)); }
        // "given" only where /C: said so in this run; "other" where it said 1, "unreadable" 13,
        // "unknown" where it gave no answer.
        if (r.state == State::kLocked) {
            ASSERT_GE(lastGiven, 0) << "a locked PC is always asked";
            EXPECT_EQ(r.password, lastGiven == 0    ? Password::kGiven
                                  : lastGiven == 1  ? Password::kOther
                                  : lastGiven == 13 ? Password::kUnreadable
                                                    : Password::kUnknown);
        } else {
            EXPECT_EQ(r.password, Password::kNotChecked);
        }
        // The status: 0 exactly where the check finds what was asked (an unlock with an end: and
        // Kovalith said it made it, whatever the state before); else one the guide gives.
        int unlockFor = -1;
        for (size_t i = 0; i < leaf.asked.size(); ++i)
            if (leaf.asked[i].compare(0, 3, "/T:") == 0) unlockFor = leaf.answers[i];
        const bool done = mode == Mode::kLock     ? r.state == State::kLocked
                          : mode == Mode::kUnlock ? r.state == State::kNotLocked
                          : mode == Mode::kUnlockFor ? r.state == State::kNotLocked && unlockFor == 0
                                                     : r.state == State::kLocked && r.password == Password::kGiven;
        // Kovalith's refusal of an unlock with an end is passed on as it gave it.
        if (mode == Mode::kUnlockFor && unlockFor > 0 && r.state != State::kUnknown) { EXPECT_EQ(s.status, unlockFor); }
        EXPECT_EQ(s.status == 0, done) << s.status;
        if (s.status != 0) {
            // /UNLOCK:minutes: 5 where the Kovalith.exe run knows no /T: (one older than the kit).
            EXPECT_TRUE(guide.count(s.status) || (s.status == 5 && mode == Mode::kUnlockFor)) << s.status;
            EXPECT_TRUE(s.status != 3 || mode != Mode::kUnlock);
            EXPECT_TRUE(s.status != 4 || mode == Mode::kUnlock || mode == Mode::kUnlockFor);
            EXPECT_TRUE(s.status != 16 || mode == Mode::kUnlockFor);
            EXPECT_TRUE(s.status != 22 || mode == Mode::kChange);
            if (s.status != 3 && s.status != 4 && s.status != 22) {
                bool answered = false;
                for (int a : leaf.answers) answered = answered || a == s.status;
                EXPECT_TRUE(answered) << "a status no answer gave: " << s.status;
            }
        }
        // A password change never leaves the PC it unlocked without a lock asked after it.
        if (unlocked) { EXPECT_TRUE(lockedAfterUnlock); }
        // An unlock that failed (a start value not written, a crash, no answer) ends the change:
        // no lock under the new password is asked of a PC whose state the failure left unsure.
        if (unlockFailed) { EXPECT_FALSE(lockedAfterFailure); }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryAnswer, ::testing::Values(Mode::kLock, Mode::kUnlock, Mode::kChange, Mode::kUnlockFor),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             return std::string(info.param == Mode::kLock       ? "lock"
                                                : info.param == Mode::kUnlock   ? "unlock"
                                                : info.param == Mode::kChange   ? "change"
                                                                                : "unlock_for");
                         });

}  // namespace
