#include "workspace/AccessKeys.h"

#include <set>
#include <vector>

namespace {
// The position of the marked key's character, or -1.
qsizetype KeyPosition(const QString& caption) {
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
    return at < 0 ? caption : caption.left(at - 1) + caption.mid(at);
}

bool IsKeyCharacter(QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }

bool StartsWord(const QString& caption, qsizetype i) {
    return i == 0 || !caption[i - 1].isLetterOrNumber();
}

// Positions to try, first letters of words before the rest; '&&' pairs are skipped.
std::vector<qsizetype> Candidates(const QString& caption) {
    std::vector<qsizetype> starts, rest;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            ++i;
            continue;
        }
        if (!IsKeyCharacter(caption[i])) continue;
        (StartsWord(caption, i) ? starts : rest).push_back(i);
    }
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

QStringList WithAccessKeys(const QStringList& captions) {
    QStringList result = captions;
    std::set<char16_t> taken;
    std::vector<bool> keyed(captions.size(), false);
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar key = AccessKeyOf(result[i]);
        if (key.isNull()) continue;
        if (taken.insert(key.unicode()).second)
            keyed[i] = true;
        else
            result[i] = WithoutKey(result[i]);
    }
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (keyed[i]) continue;
        for (qsizetype at : Candidates(result[i])) {
            const QChar key = result[i][at].toLower();
            if (!taken.insert(key.unicode()).second) continue;
            result[i] = MarkAt(result[i], at);
            break;
        }
    }
    return result;
}

QString WithAccessKey(const QString& caption, QChar key) {
    if (key.isNull() || KeyPosition(caption) >= 0) return caption;
    qsizetype first = -1;
    for (qsizetype at : Candidates(caption)) {
        if (caption[at].toLower() != key.toLower()) continue;
        if (StartsWord(caption, at)) return MarkAt(caption, at);
        if (first < 0) first = at;
    }
    return first < 0 ? caption : MarkAt(caption, first);
}
