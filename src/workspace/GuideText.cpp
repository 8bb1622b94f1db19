/*
 * Rewrites a markdown guide so that each image on a line of its own is followed by an italic
 * caption. The caption is the plain text line below the image when there is one; otherwise each
 * image gets its own alt text. A single pass copies all other lines unchanged, including
 * everything inside fenced code blocks.
 */
#include "workspace/GuideText.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
const QRegularExpression& PictureLine() {
    // Matches a line made only of one or more images, with optional whitespace around them.
    static const QRegularExpression line(R"(^\s*(!\[[^\]]*\]\([^)]*\)\s*)+$)");
    return line;
}

const QRegularExpression& Picture() {
    static const QRegularExpression picture(R"(!\[([^\]]*)\]\(([^)]*)\))");
    return picture;
}

bool IsPictureLine(const QString& line) { return PictureLine().match(line).hasMatch(); }

// A plain line of text (not a heading, list item, table row, quote or fence).
bool IsTextLine(const QString& line) {
    // Lines starting with a heading, quote, table, fence or list marker are never taken as
    // captions.
    static const QRegularExpression other(R"(^\s*([#>|`]|[-*+]\s|\d+\.\s))");
    return !line.trimmed().isEmpty() && !IsPictureLine(line) && !other.match(line).hasMatch();
}

QString Italic(QString text) {
    // Escaping keeps an asterisk in the text from ending the emphasis early: "a*b" becomes
    // "*a\*b*".
    text.replace('*', "\\*");
    return "*" + text.trimmed() + "*";
}
}  // namespace

QString GuideWithCaptions(const QString& markdown) {
    const QStringList lines = markdown.split('\n');
    QStringList out;
    bool inCode = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The fence line toggles the state before the test, so both the opening and the closing
        // fence are copied as they are.
        if (line.trimmed().startsWith("```")) inCode = !inCode;
        if (inCode || !IsPictureLine(line)) {
            out << line;
            continue;
        }
        const bool captionUnder = i + 1 < lines.size() && IsTextLine(lines[i + 1]);
        for (const auto& match : Picture().globalMatch(line)) {
            // An empty line after each image keeps the image and its caption as separate
            // paragraphs.
            out << match.captured(0) << "";
            if (!captionUnder) out << Italic(match.captured(1)) << "";
        }
        if (captionUnder) {
            ++i;
            // A caption line that already starts with an asterisk is kept as written, so it is not
            // italicised twice.
            out << (lines[i].trimmed().startsWith('*') ? lines[i] : Italic(lines[i]));
        }
    }
    return out.join('\n');
}
