// The start-up run's decisions as a pure function of Kovalith's answers: which run comes next, and what the report, the status and the lines say at the end.
#include "fleet/start_plan.h"

#include "contract/fleet.h"
#include "fleet/summary_words.h"
#include "store/lock_registry.h"

namespace fleet {
namespace {

typedef contract::Run Run;
typedef contract::Checked Checked;

// Replays the answers given so far; the first question past them is the step asked for.
class Planner {
public:
    Planner(const PlanInput& input, const std::vector<int>& answers) : m_in(input), m_answers(answers) {
        m_step.report.mode = input.mode;
    }

    PlanStep Decide() {
        int first = 0;
        if (!Ask(Run::kStateCheck, "", &first)) return m_step;
        const State found = StateFound(first);
        if (found == State::kUnknown) {
            // No state: nothing else is asked, and nothing is said to have been checked.
            const int status = first == kExitOk ? (Unlocks() ? kKitNotConfirmedUnlock : kKitNotConfirmed) : first;
            m_step.report.lock = first;
            return Finished(status, PhraseWith(Word::kSayStateUnknown, std::to_string(status)));
        }
        Report& r = m_step.report;
        r.atStart = found;
        // A new password the lock would refuse is found out before anything is unlocked: the
        // state found is reported, and a locked PC is said not changed where /C: answers.
        if (m_in.mode == Mode::kChange && m_in.newPassword.size() > CLockRegistry::kMaxPassword) {
            r.lock = kExitPasswordTooLong;
            r.check = first;
            r.state = r.atStart;
            if (r.state == State::kLocked) {
                int answer = 0;
                if (!Ask(Run::kPasswordCheck, m_in.password, &answer)) return m_step;
                // Locked under the old password or a third: in either case not under the new one.
                const Checked checked = contract::PasswordAnswer(answer);
                r.password = checked == Checked::kTheLocks || checked == Checked::kAnother ? Password::kOther
                             : checked == Checked::kUnreadable                             ? Password::kUnreadable
                                                                                           : Password::kUnknown;
            }
            return Finished(kExitPasswordTooLong,
                            Phrase(r.state == State::kLocked ? Word::kSayTooLongLocked : Word::kSayTooLongNotLocked));
        }
        // Whether the run asks Kovalith to change the state: from the state found at the start.
        // An unlock with an end always changes something: the end, where the PC is not locked.
        m_changed = m_in.mode == Mode::kUnlockFor ? true
                    : m_in.mode == Mode::kUnlock  ? r.atStart == State::kLocked
                                                  : r.atStart == State::kNotLocked;
        bool asked = false;
        switch (m_in.mode) {
        case Mode::kLock: asked = Ask(Run::kLock, m_in.password, &r.lock); break;
        case Mode::kUnlock: asked = Ask(Run::kUnlock, m_in.password, &r.lock); break;
        case Mode::kChange: asked = Change(&r.lock); break;
        case Mode::kUnlockFor: asked = Ask(Run::kUnlockFor, m_in.password, &r.lock, m_in.minutes); break;
        }
        if (!asked) return m_step;
        // Kovalith answers 0 to a lock (an unlock) that finds the state asked already: its own
        // check, a Kovalith's, since the first state check gave a state. Else the state is
        // checked again.
        const bool unchanged = r.lock == kExitOk && !m_changed &&
                               r.atStart == (Unlocks() ? State::kNotLocked : State::kLocked);
        if (unchanged) r.check = first;
        else if (!Ask(Run::kStateCheck, "", &r.check)) return m_step;
        r.state = StateFound(r.check);
        if (r.state == State::kLocked) {
            // "given" only where /C: said so in this run.
            const std::string& given = m_in.mode == Mode::kChange ? m_in.newPassword : m_in.password;
            int answer = kExitOk;
            if (!m_givenKnown && !Ask(Run::kPasswordCheck, given, &answer)) return m_step;
            const Checked checked = contract::PasswordAnswer(answer);
            r.password = checked == Checked::kTheLocks     ? Password::kGiven
                         : checked == Checked::kUnreadable ? Password::kUnreadable
                         : checked == Checked::kAnother    ? Password::kOther
                                                           : Password::kUnknown;
        }
        return Finish();
    }

private:
    bool Unlocks() const { return m_in.mode == Mode::kUnlock || m_in.mode == Mode::kUnlockFor; }

    // A status the run can't give is the kit's 24, whatever it was: nothing unknown is passed on.
    bool Ask(Run run, const std::string& password, int* answer, int minutes = 0) {
        if (m_next < m_answers.size()) {
            const int given = m_answers[m_next++];
            *answer = contract::KitTakes(run, given) ? given : kKitAbnormalEnd;
            return true;
        }
        m_step.argument = contract::ArgumentFor(run, password, minutes);
        return false;
    }

    // /CHANGE: locked under the new password already: nothing changes (the lock only checks the
    // event source); under the old one: unlocked and locked again under the new one in this
    // run; not locked: locked under the new one; under a third: left so.
    // A check that gave no answer (another copy running, a time-out, a crash) stops the change
    // there: nothing is unlocked on a guess. Where the lock under the new password fails after
    // the unlock, the PC is locked again under the old one at once: a change never leaves it open.
    bool Change(int* status) {
        if (m_step.report.atStart == State::kNotLocked) return Ask(Run::kLock, m_in.newPassword, status);
        int underNew = 0, underOld = 0, unlocked = 0, again = 0;
        if (!Ask(Run::kPasswordCheck, m_in.newPassword, &underNew)) return false;
        if (contract::PasswordAnswer(underNew) == Checked::kTheLocks) {
            m_givenKnown = true;
            return Ask(Run::kLock, m_in.newPassword, status);
        }
        if (!Answered(underNew)) return *status = underNew, true;
        if (!Ask(Run::kPasswordCheck, m_in.password, &underOld)) return false;
        if (!Answered(underOld)) return *status = underOld, true;
        if (contract::PasswordAnswer(underOld) != Checked::kTheLocks) return *status = kKitOtherPassword, true;
        if (!Ask(Run::kUnlock, m_in.password, &unlocked)) return false;
        if (unlocked != kExitOk) return *status = unlocked, true;
        m_changed = true;
        if (!Ask(Run::kLock, m_in.newPassword, status)) return false;
        if (*status == kExitOk) return true;
        if (!Ask(Run::kLock, m_in.password, &again)) return false;
        Say(again == kExitOk ? PhraseWith(Word::kSayLockedAgain, std::to_string(*status))
                             : PhraseWith(Word::kSayNotLockedAgain, std::to_string(*status), std::to_string(again)));
        return true;
    }

    // /C: said something of the password: it is the lock's, is not, or the stored one can't be
    // read. Anything else (another copy running, a time-out, a crash) says nothing.
    static bool Answered(int status) { return contract::PasswordAnswer(status) != Checked::kNoAnswer; }

    PlanStep Finished(int status, const std::string& line) {
        Say(line);
        m_step.finished = true;
        m_step.status = status;
        return m_step;
    }

    PlanStep Finish() {
        const Report& r = m_step.report;
        const bool locked = r.state == State::kLocked, notLocked = r.state == State::kNotLocked;
        int exit = r.lock == kExitOk ? kKitNotConfirmed : r.lock;
        switch (m_in.mode) {
        case Mode::kLock:
            if (locked) {
                Say(Phrase(Word::kSayLocked));
                if (r.password == Password::kUnknown) Say(Phrase(Word::kSayGivenUnknown));
                else if (r.password != Password::kGiven) Say(Phrase(Word::kSayGivenOther));
                return Finished(kExitOk);
            }
            break;
        case Mode::kUnlock:
        case Mode::kUnlockFor:
            // An unlock with an end is done where Kovalith said it made it: a PC found not locked
            // that it refused (a wrong password, 16, no answer) has no new end.
            if (notLocked && (m_in.mode == Mode::kUnlock || r.lock == kExitOk))
                return Finished(kExitOk, Phrase(Word::kSayUnlocked));
            if (notLocked) return Finished(r.lock, PhraseWith(Word::kSayNotUnlockedFor, std::to_string(r.lock)));
            exit = r.lock == kExitOk ? kKitNotConfirmedUnlock : r.lock;
            return Finished(exit, PhraseWith(Word::kSayNotUnlocked, std::to_string(exit)));
        case Mode::kChange:
            if (locked && r.password == Password::kGiven)
                return Finished(kExitOk, Phrase(Word::kSayChanged));
            if (locked && r.lock == kKitOtherPassword && r.password == Password::kUnreadable)
                return Finished(kKitOtherPassword, Phrase(Word::kSayChangeUnreadable));
            if (locked && r.lock == kKitOtherPassword)
                return Finished(kKitOtherPassword, Phrase(Word::kSayChangeOther));
            if (locked) {
                // A step of the change failed, or gave no answer: the PC stays locked, not changed.
                exit = r.lock == kExitOk ? kKitOtherPassword : r.lock;
                return Finished(exit, PhraseWith(Word::kSayNotChanged, std::to_string(exit)));
            }
            break;
        }
        if (r.state == State::kUnknown)
            return Finished(exit, PhraseWith(Word::kSayStateUnknown, std::to_string(exit)));
        return Finished(exit, PhraseWith(Word::kSayNotLocked, std::to_string(exit)));
    }

    PlanStep Finished(int status) {
        m_step.finished = true;
        m_step.status = status;
        return m_step;
    }

    void Say(const std::string& line) { m_step.lines.push_back(line); }

    const PlanInput& m_in;
    const std::vector<int>& m_answers;
    size_t m_next = 0;
    PlanStep m_step;
    bool m_changed = false;
    bool m_givenKnown = false;  // /C: answered 0 for the password given, in this run
};

}  // namespace

PlanStep NextStep(const PlanInput& input, const std::vector<int>& answers) { return Planner(input, answers).Decide(); }

}  // namespace fleet
