// The about box opened in English shows no German text.

#include "OvLanguageTestKit.h"
#include "Platform/OvSplash.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

#ifdef OV_LANGUAGE_DIR

TEST(AboutBoxLanguage, OpenedInEnglishShowsNoGerman)
{
    TLanguageTestSession session;
    session.English();
    // Built after the switch to English, and declared after the session, so it is destroyed before
    // the session is.
    const std::unique_ptr<TAboutBox> box(new TAboutBox(QString())); // never shown
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Information"));
    QStringList labels;
    for (const QLabel *label : box->findChildren<QLabel *>())
        labels << label->text();
    // A known English label must be there first, since the search for German text would also pass
    // on a box without any labels.
    EXPECT_TRUE(labels.contains(QStringLiteral("Our website:"))) << Listed(labels);
    const QList<TShownText> german = GermanLeft(box.get());
    EXPECT_TRUE(german.isEmpty()) << Listed(german);
    session.German();
}

#endif
