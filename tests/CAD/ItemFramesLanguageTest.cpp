// The item property frames in both languages: every frame opened in English shows no
// German text, a frame open during the switch follows it, and in German the captions,
// choices and hints stay exactly the texts of the tables.

#include "Common/Gui/EkOpenWindowTexts.h"
#include "Editor/RItemBase.h"
#include "Editor/RItemFrames.h"
#include "Editor/OvItemEditorTypes.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItem3dPlaneTypes.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "OvLanguageTestKit.h"
#include "ZelvDocTestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#ifdef OV_LANGUAGE_DIR

namespace
{

class ItemFramesLanguage : public ZelvDocEnvTest
{
public:
    // What the contour's, the groove's, the pocket's and the arc's frames show of their tables.
    struct TSeen {
        QString Correction, CorrectionHints, Pocket, Groove, GroovePages, Pocket2, PocketOption, Arc, Titles;
    };

protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterItemColorsPage();
        StartConfiguration();
        GlbCfgSystem()->SetFlyingDockTabs(false);
        FPlate = std::make_unique<TItemPlatte>();
        FPlate->SetSize(800, 600, 19);
        FPanel = std::make_unique<QWidget>();
        FPanel->resize(400, 700);
        FPanel->show();
    }
    void TearDown() override
    {
        FPanel.reset();
        FPlate.reset();
        FSession.German();
        ZelvDocEnvTest::TearDown();
    }
    // The language switch as the program makes it: the open windows follow.
    void Switch(bool English)
    {
        if (English)
            FSession.English();
        else
            FSession.German();
        RetranslateOpenWindows([this](const QString &Text, const QStringList &Contexts) {
            return FSession.Languages.TranslateShown(Text, Contexts);
        });
        QCoreApplication::processEvents();
    }
    template <class T> T *Add() { return static_cast<T *>(FPlate->AddElement(std::make_unique<T>())); }
    TFrItemBase *Open(TItemBase *Item)
    {
        int w = 0, h = 0;
        QWidget *frame = nullptr;
        EXPECT_TRUE(ItemFormRegistry().CreateItemForm(Item, FPanel.get(), w, h, &frame));
        QCoreApplication::processEvents();
        return dynamic_cast<TFrItemBase *>(frame);
    }
    // A sample item of every class with a frame of its own.
    std::vector<std::function<TItemBase *()>> EveryFrame()
    {
        return {
            [&] { return Add<TItemArc>(); },
            [&] { return Add<TItemKontur>(); },
            [&] { return Add<TItemBohrung>(); },
            [&] { auto *r = Add<TItemLrHori>(); r->SetSide(1); return r; },
            [&] { return Add<TItemLRVert>(); },
            [&] { return Add<TItemNut>(); },
            [&] { return Add<TItemLine>(); },
            [&] { return Add<TItemKT>(); },
            [&] { return Add<TItemRT>(); },
            [&] { return Add<TItem2DLaser>(); },
            [&] { return Add<TItem3dPlane>(); },
            [&] { return Add<TItemTraverse>(); },
            [&] { return Add<TItemText>(); },
            [&] { return Add<TItemCornice>(); },
            [&] { return Add<TItemSaugerKreis>(); },
            [&] { return Add<TItemSaugerRechteck>(); },
            [&] { return Add<TItemSaugerKontur>(); },
            [&] { return Add<TItemEllipse>(); },
            [&] { return Add<TItemGruppe>(); },
            [&] { return Add<TItemExternalGroup>(); },
            [&] { return Add<TItemDIN>(); },
            [&] { return Add<TItemLoop>(); },
        };
    }
    TSeen Seen(TFrItemBase *Contour, TFrItemBase *Groove, TFrItemBase *Pocket, TFrItemBase *Arc) const
    {
        TSeen s;
        for (int i = 0; i < 3; ++i) {
            const auto *b = Contour->findChild<QToolButton *>(QStringLiteral("btnCorrectionButton%1").arg(i));
            s.Correction += (i ? QStringLiteral("|") : QString()) + (b ? b->text() : QStringLiteral("?"));
            s.CorrectionHints += (i ? QStringLiteral("|") : QString()) + (b ? b->toolTip() : QStringLiteral("?"));
        }
        const auto *pocket = Contour->findChild<QToolButton *>(QStringLiteral("btnTascheButton0"));
        s.Pocket = pocket ? pocket->text() + u'|' + pocket->toolTip() : QStringLiteral("?");
        QStringList groups;
        for (const QGroupBox *g : Groove->findChildren<QGroupBox *>())
            if (!g->title().isEmpty() && g->title() != Groove->Container()->title())
                groups << g->title();
        s.Groove = groups.join(QLatin1Char('|'));
        if (const auto *tabs = Groove->findChild<QTabBar *>())
            for (int i = 0; i < tabs->count(); ++i)
                s.GroovePages += (i ? QStringLiteral("|") : QString()) + tabs->tabText(i);
        const auto *pocket2 = Pocket->findChild<QToolButton *>(QStringLiteral("btnPocketButton0"));
        s.Pocket2 = pocket2 ? pocket2->text() + u'|' + pocket2->toolTip() : QStringLiteral("?");
        const auto *option = Pocket->findChild<QComboBox *>(QStringLiteral("cbxOption"));
        for (int i = 0; option && i < option->count(); ++i)
            s.PocketOption += (i ? QStringLiteral("|") : QString()) + option->itemText(i);
        const auto *clock = Arc->findChild<QToolButton *>(QStringLiteral("btnArc0"));
        s.Arc = clock ? clock->text() + u'|' + clock->toolTip() : QStringLiteral("?");
        s.Titles = QStringList { Contour->Container()->title(), Groove->Container()->title(),
            Pocket->Container()->title(), Arc->Container()->title() }.join(QLatin1Char('|'));
        return s;
    }
    void ExpectSeen(const TSeen &S, const TSeen &Expected) const
    {
        EXPECT_EQ(S.Correction.toStdString(), Expected.Correction.toStdString());
        EXPECT_EQ(S.CorrectionHints.toStdString(), Expected.CorrectionHints.toStdString());
        EXPECT_EQ(S.Pocket.toStdString(), Expected.Pocket.toStdString());
        EXPECT_EQ(S.Groove.toStdString(), Expected.Groove.toStdString());
        EXPECT_EQ(S.GroovePages.toStdString(), Expected.GroovePages.toStdString());
        EXPECT_EQ(S.Pocket2.toStdString(), Expected.Pocket2.toStdString());
        EXPECT_EQ(S.PocketOption.toStdString(), Expected.PocketOption.toStdString());
        EXPECT_EQ(S.Arc.toStdString(), Expected.Arc.toStdString());
        EXPECT_EQ(S.Titles.toStdString(), Expected.Titles.toStdString());
    }

    TLanguageTestSession FSession;
    std::unique_ptr<TItemPlatte> FPlate;
    std::unique_ptr<QWidget> FPanel;
};

const ItemFramesLanguage::TSeen cGerman { QStringLiteral("keine|links|rechts"),
    QStringLiteral("keine Korrektur|Korrektur links|Korrektur rechts"), QStringLiteral("Tasche:|Tasche fräsen"),
    QStringLiteral("Magic Point 1|Magic Point 2|Werkzeug|Schnittrichtung|Nutlage/Nutbreite"),
    QStringLiteral("Home|Allgemein|Nutneigung"), QStringLiteral("Tasche:|Tasche fräsen"), QStringLiteral("keine|Gleichlauf|Gegenlauf"),
    QStringLiteral("rechts rum|Bogen dreht im Uhrzeigersinn"), QStringLiteral("Konturstartpunkt|Nut/Schnitt|Kreistasche|Fräsbogen") };

const ItemFramesLanguage::TSeen cEnglish { QStringLiteral("none|left|right"),
    QStringLiteral("No compensation|Compensation left|Compensation right"), QStringLiteral("Pocket:|Mill pocket"),
    QStringLiteral("Magic Point 1|Magic Point 2|Tool|Cutting direction|Groove position/groove width"),
    QStringLiteral("Home|General|Groove slope"), QStringLiteral("Pocket:|Mill pocket"), QStringLiteral("none|Climb milling|Conventional milling"),
    QStringLiteral("clockwise|Arc turns clockwise"), QStringLiteral("Contour start point|Groove/Cut|Circular pocket|Routing arc") };

} // namespace

TEST_F(ItemFramesLanguage, EveryFrameOpenedInEnglishShowsNoGerman)
{
    QSet<QString> german;
    for (const QSet<QString> &sources : GermanSourcesOfEnglish())
        german.unite(sources);
    FSession.English();
    for (const auto &make : EveryFrame()) {
        TItemBase *item = make();
        SCOPED_TRACE(item->ItemClassName().toStdString());
        std::unique_ptr<TFrItemBase> frame(Open(item));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Listed(GermanLeft(frame.get())), "");
        // Nor a German text the language file translates somewhere else (a caption
        // shown under a context a switch would not look in).
        QList<TShownText> known;
        for (const TShownText &t : ShownTexts(frame.get()))
            if (german.contains(t.Text))
                known.append(t);
        EXPECT_EQ(Listed(known), "");
    }
}

TEST_F(ItemFramesLanguage, GermanShowsTheTablesTextsAndOpenFramesFollowTheSwitch)
{
    std::unique_ptr<TFrItemBase> contour(Open(Add<TItemKontur>()));
    std::unique_ptr<TFrItemBase> groove(Open(Add<TItemNut>()));
    std::unique_ptr<TFrItemBase> pocket(Open(Add<TItemKT>()));
    std::unique_ptr<TFrItemBase> arc(Open(Add<TItemArc>()));
    ASSERT_TRUE(contour && groove && pocket && arc);
    {
        SCOPED_TRACE("German");
        ExpectSeen(Seen(contour.get(), groove.get(), pocket.get(), arc.get()), cGerman);
    }
    // A frame opened in English shows the English texts.
    Switch(true);
    {
        SCOPED_TRACE("opened in English");
        std::unique_ptr<TFrItemBase> c(Open(Add<TItemKontur>()));
        std::unique_ptr<TFrItemBase> g(Open(Add<TItemNut>()));
        std::unique_ptr<TFrItemBase> p(Open(Add<TItemKT>()));
        std::unique_ptr<TFrItemBase> a(Open(Add<TItemArc>()));
        ExpectSeen(Seen(c.get(), g.get(), p.get(), a.get()), cEnglish);
    }
    // The frames open during the switch follow it, there and back.
    {
        SCOPED_TRACE("open during the switch to English");
        ExpectSeen(Seen(contour.get(), groove.get(), pocket.get(), arc.get()), cEnglish);
        EXPECT_EQ(Listed(GermanLeft(contour.get())), "");
    }
    Switch(false);
    {
        SCOPED_TRACE("back in German");
        ExpectSeen(Seen(contour.get(), groove.get(), pocket.get(), arc.get()), cGerman);
    }
}

#endif // OV_LANGUAGE_DIR
