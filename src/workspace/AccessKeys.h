#pragma once
// Access keys (the underlined letter that Alt and the letter press): choosing one for each caption
// of a menu or a dialog without a clash, the captions' words left as they are.
#include <QChar>
#include <QString>
#include <QStringList>

// The access key marked in a caption ("Save &as..." → 'a'), lower case; a null character when
// there is none ("&&" is an ampersand shown as itself).
QChar AccessKeyOf(const QString& caption);

// The captions with a key for each that has none and can have one: a letter or digit not taken
// by another caption of the list, the first letter of a word first; where the letters run short,
// another caption moves to another of its letters, so that as many as possible get one. A key a
// caption has already is kept unless an earlier caption has it. Captions without a letter or
// digit stay as they are.
QStringList WithAccessKeys(const QStringList& captions);

// The caption with `key` marked at its first word starting with it, else at its first
// occurrence; unchanged when it does not hold that letter or has a key already.
QString WithAccessKey(const QString& caption, QChar key);

// True when a caption holds a letter or digit that could be its key.
bool CanHaveAccessKey(const QString& caption);
