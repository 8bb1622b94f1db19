#pragma once
// The user guide as the help window shows it: every picture on a line of its own with its
// caption under it.
#include <QString>

// The guide's markdown with each picture in a paragraph of its own, followed by its caption: the
// line written directly under the picture where there is one, else the picture's alt text in
// italics. Code blocks are left as they are.
QString GuideWithCaptions(const QString& markdown);
