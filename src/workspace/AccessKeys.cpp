/*
 * Finds, strips and places '&' markers in captions, treating '&&' as a literal ampersand
 * throughout. Candidates orders a caption's ASCII letters and digits with word starts first.
 * WithAccessKeys keeps each key the first time it is seen, then gives every other caption the
 * first free candidate or, failing that, a key freed by moving another caption to a different
 * candidate. Keys are compared in lower case, so 'S' and 's' clash.
 */
#include "workspace/AccessKeys.h"

#include <map>
#include <set>
#include <vector>

namespace {
// The position of the marked key's character, or -1.
qsizetype KeyPosition(const QString& caption) {
    // The bound i + 1 < size means a lone '&' at the very end marks nothing.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;  // an ampersand shown as itself
            continue;
        }
        return i + 1;
    }
    return -1;
}

QString WithoutKey(const QString& caption) {
    const qsizetype at = KeyPosition(caption);
    // Drops only the '&' before the key character: "Save &as" becomes "Save as".
    return at < 0 ? caption : caption.left(at - 1) + caption.mid(at);
}

// Only ASCII letters and digits qualify; accented and other non-ASCII letters are never chosen.
bool IsKeyCharacter(QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }

bool StartsWord(const QString& caption, qsizetype i) {
    return i == 0 || !caption[i - 1].isLetterOrNumber();
}

// Positions to try, first letters of words before the rest; '&&' pairs are skipped.
std::vector<qsizetype> Candidates(const QString& caption) {
    std::vector<qsizetype> starts, rest;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            // Skips the character after any '&', so neither a marked key nor the second half of
            // '&&' becomes a candidate.
            ++i;
            continue;
        }
        if (!IsKeyCharacter(caption[i])) continue;
        (StartsWord(caption, i) ? starts : rest).push_back(i);
    }
    // Word starts come first, each group left to right: "Open file" tries O, f, then p, e, n, i,
    // l, e.
    starts.insert(starts.end(), rest.begin(), rest.end());
    return starts;
}

QString MarkAt(const QString& caption, qsizetype at) {
    return caption.left(at) + '&' + caption.mid(at);
}
}  // namespace

QChar AccessKeyOf(const QString& caption) {
    const qsizetype at = KeyPosition(caption);
    return at < 0 ? QChar() : caption[at].toLower();
}

bool CanHaveAccessKey(const QString& caption) { return !Candidates(WithoutKey(caption)).empty(); }

namespace {
// Captions without a key of their own, each matched to a key: first the first free one it
// prefers, and where none is free a key another caption gives up for one of its other choices
// (an augmenting path), so as many captions as possible get one.
class KeyMatching {
public:
    KeyMatching(const QStringList& captions, std::set<char16_t> fixed)
        : captions_(captions), fixed_(std::move(fixed)), chosen_(captions.size(), -1) {}

    void Match(qsizetype caption) {
        for (qsizetype at : Candidates(captions_[caption]))
            if (Free(KeyAt(caption, at))) return Take(caption, at);
        // Each caption that found no free key gets a fresh visited set, so its search tries every
        // key at most once and ends.
        std::set<char16_t> visited;
        Augment(caption, visited);
    }
    qsizetype ChosenAt(qsizetype caption) const { return chosen_[caption]; }

private:
    char16_t KeyAt(qsizetype caption, qsizetype at) const {
        return captions_[caption][at].toLower().unicode();
    }
    bool Free(char16_t key) const { return !fixed_.contains(key) && !owner_.contains(key); }
    void Take(qsizetype caption, qsizetype at) {
        chosen_[caption] = at;
        owner_[KeyAt(caption, at)] = caption;
    }
    bool Augment(qsizetype caption, std::set<char16_t>& visited) {
        for (qsizetype at : Candidates(captions_[caption])) {
            const char16_t key = KeyAt(caption, at);
            // Fixed keys are never reassigned, and a key already visited in this search is
            // skipped, which stops cycles between captions.
            if (fixed_.contains(key) || !visited.insert(key).second) continue;
            const auto owner = owner_.find(key);
            // A free key is taken at once. An owned one is taken only when its owner can move to
            // another of its candidates; that owner is re-Taken elsewhere first, and this caption
            // then overwrites the key's owner entry.
            if (owner == owner_.end() || Augment(owner->second, visited)) {
                Take(caption, at);
                return true;
            }
        }
        return false;
    }

    // Refers to the caller's list: WithAccessKeys changes result only after all matching is done.
    const QStringList& captions_;
    const std::set<char16_t> fixed_;
    std::vector<qsizetype> chosen_;
    std::map<char16_t, qsizetype> owner_;
};
}  // namespace

QStringList WithAccessKeys(const QStringList& captions) {
    QStringList result = captions;
    std::set<char16_t> fixed;
    std::vector<bool> keyed(captions.size(), false);
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar key = AccessKeyOf(result[i]);
        if (key.isNull()) continue;
        // A key an earlier caption already claimed is stripped here, so this caption is then
        // matched like one without a key.
        if (fixed.insert(key.unicode()).second)
            keyed[i] = true;
        else
            result[i] = WithoutKey(result[i]);
    }
    KeyMatching matching(result, fixed);
    // Captions are matched in list order, so earlier ones pick first, though a later Augment may
    // move them to another of their letters.
    for (qsizetype i = 0; i < result.size(); ++i)
        if (!keyed[i]) matching.Match(i);
    for (qsizetype i = 0; i < result.size(); ++i)
        if (!keyed[i] && matching.ChosenAt(i) >= 0)
            result[i] = MarkAt(result[i], matching.ChosenAt(i));
    return result;
}

QString WithAccessKey(const QString& caption, QChar key) {
    if (key.isNull() || KeyPosition(caption) >= 0) return caption;
    qsizetype first = -1;
    for (qsizetype at : Candidates(caption)) {
        // The match ignores case; the marker goes before the caption's own character, whose case
        // is kept.
        if (caption[at].toLower() != key.toLower()) continue;
        if (StartsWord(caption, at)) return MarkAt(caption, at);
        if (first < 0) first = at;
    }
    return first < 0 ? caption : MarkAt(caption, first);
}
