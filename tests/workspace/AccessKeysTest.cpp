// Choosing access keys: one per caption, no two alike, the words left as they are.
#include <gtest/gtest.h>

#include <set>

#include "workspace/AccessKeys.h"

namespace {
QString Plain(QString caption) { return caption.remove('&'); }

TEST(AccessKeysTest, EachCaptionGetsAKeyOfItsOwnWithoutChangingItsWords) {
    struct Case {
        QStringList captions;
        QStringList keyed;
    } cases[] = {
        // First letters of words first, then any other letter.
        {{"OK", "Cancel"}, {"&OK", "&Cancel"}},
        {{"Set position", "Set direction"}, {"&Set position", "Set &direction"}},
        {{"Save", "Save as", "Select"}, {"&Save", "Save &as", "S&elect"}},
        // A key a caption brings is kept; a later caption with the same key gives it up.
        {{"Cancel", "&Copy", "&Clear"}, {"C&ancel", "&Copy", "C&lear"}},
        // "&&" is an ampersand shown as itself, never a key.
        {{"Tom && Jerry"}, {"&Tom && Jerry"}},
        // Nothing to mark.
        {{"<<", "<", "x +"}, {"<<", "<", "&x +"}},
        // Digits count as keys.
        {{"3D settings", "Settings"}, {"&3D settings", "&Settings"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captions.join('|').toStdString());
        const QStringList keyed = WithAccessKeys(c.captions);
        EXPECT_EQ(keyed, c.keyed);
        for (qsizetype i = 0; i < keyed.size(); ++i)
            EXPECT_EQ(Plain(keyed[i]), Plain(c.captions[i]));
    }
}

// More captions than letters: each key is still given once only, the rest stay without.
TEST(AccessKeysTest, KeysNeverClashEvenWhenTheyRunOut) {
    QStringList captions;
    for (int i = 0; i < 60; ++i) captions << QString("Item ab%1").arg(i);
    std::set<char16_t> keys;
    for (const QString& caption : WithAccessKeys(captions)) {
        const QChar key = AccessKeyOf(caption);
        if (!key.isNull()) {
            EXPECT_TRUE(keys.insert(key.unicode()).second) << caption.toStdString();
        }
    }
    EXPECT_EQ(keys.size(), 16u);  // i, t, e, m, a, b and the ten digits
}

TEST(AccessKeysTest, ACaptionThatChangesKeepsItsKey) {
    EXPECT_EQ(WithAccessKey("Undo Add object", 'u'), "&Undo Add object");
    EXPECT_EQ(WithAccessKey("Undo Add object", 'a'), "Undo &Add object");
    EXPECT_EQ(WithAccessKey("Redo", 'd'), "Re&do");
    EXPECT_EQ(WithAccessKey("Redo", 'x'), "Redo");
    EXPECT_EQ(WithAccessKey("&Redo", 'd'), "&Redo");
    EXPECT_EQ(AccessKeyOf("Save &As"), QChar('a'));
    EXPECT_TRUE(AccessKeyOf("A && B").isNull());
}
}  // namespace
