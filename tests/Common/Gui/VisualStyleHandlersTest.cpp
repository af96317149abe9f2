#include "Common/EkVisualStyle.h"
#include "Common/Gui/EkDockTabSet.h"
#include "Common/Gui/EkToolButton.h"
#include "Common/Gui/FStandardStatus.h"
#include "Common/Gui/OvVisualStyleCommon.h"
#include "Common/Gui/OvVisualStyleHandlers.h"
#include "Common/Gui/OvVisualStyleRaize.h"
#include "Common/Gui/OvVisualStyleTMS.h"
#include "Common/Gui/RBaseFrame.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QImage>
#include <QMainWindow>
#include <QStyleFactory>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <gtest/gtest.h>

// The zoom slider is recognised by its class name; the style handler cannot see the
// drawing library's class, so the test brings one of the same name.
class TEkZoomler : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// A code memo as the memo handler knows it: two gutter colours.
class TCodeMemo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor GutterColor MEMBER GutterColor)
    Q_PROPERTY(QColor GutterColorTo MEMBER GutterColorTo)
public:
    QColor GutterColor;
    QColor GutterColorTo;
};

namespace
{

constexpr TColor Dark = 0x000080; // red 128
constexpr TColor VisualStyleHandlersDarkTo = 0x008000; // green 128
constexpr TColor VisualStyleHandlersHot = 0x00A5FF;
constexpr TColor VisualStyleHandlersLight = 0xF0F0F0;
constexpr TColor VisualStyleHandlersLightTo = 0xC08040; // r 64, g 128, b 192

// Sets the visual style and distinct colours, and restores the classic style after.
class VisualStyleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallVisualStyleHandlers();
        TVisualStyleSet &set = VisualStyleSet();
        set.BeginUpdate();
        set.SetDarkColor(Dark);
        set.SetDarkColorTo(VisualStyleHandlersDarkTo);
        set.SetHotColor(VisualStyleHandlersHot);
        set.SetLightColor(VisualStyleHandlersLight);
        set.SetLightColorTo(VisualStyleHandlersLightTo);
        set.EndUpdate();
    }
    void TearDown() override { VisualStyleSet().SetVisualStyle(ekClassic); }
    static void Style(TEkVisualStyle Value) { VisualStyleSet().SetVisualStyle(Value); }
};

QColor C(TColor Color)
{
    return ColorToQColor(Color);
}

// The two stops of a gradient brush (invalid colours for a plain brush).
std::pair<QColor, QColor> Stops(const QBrush &Brush)
{
    if (!Brush.gradient() || Brush.gradient()->stops().size() != 2)
        return {};
    return { Brush.gradient()->stops().at(0).second, Brush.gradient()->stops().at(1).second };
}

// Records the order in which it is asked.
class TRecordingHandler : public TVisualStyleHandler
{
public:
    TRecordingHandler(std::vector<int> &Log, int Id, bool Takes)
        : FLog(Log)
        , FId(Id)
        , FTakes(Takes)
    {
    }
    void AdjustVisualStyle(QObject *, bool, bool &Handled, bool) override
    {
        FLog.push_back(FId);
        if (FTakes)
            Handled = true;
    }

private:
    std::vector<int> &FLog;
    int FId;
    bool FTakes;
};

} // namespace

TEST(VisualStyleHandlerListTest, AsksFromTheLastRegisteredUntilOneTakesTheControl)
{
    std::vector<int> log;
    TVisualStyleHandlerList list;
    list.Add(std::make_unique<TRecordingHandler>(log, 1, false));
    list.Add(std::make_unique<TRecordingHandler>(log, 2, true));
    list.Add(std::make_unique<TRecordingHandler>(log, 3, false));
    QObject target;
    EXPECT_TRUE(list.AdjustVisualStyle(&target, false, false));
    EXPECT_EQ(log, (std::vector<int> { 3, 2 }));

    // An application-wide style sheet themes every control: no handler is asked.
    log.clear();
    qApp->setStyleSheet(QStringLiteral("QWidget { }"));
    EXPECT_TRUE(TVisualStyleHandlerList::CustomStyleActive());
    EXPECT_FALSE(list.AdjustVisualStyle(&target, false, false));
    qApp->setStyleSheet(QString());
    EXPECT_TRUE(log.empty());
}

TEST(VisualStyleColorTest, StoredColoursOnScreen)
{
    const QPalette palette = QGuiApplication::palette();
    const struct {
        TColor Color;
        QColor Expected;
    } cases[] = { { 0x00C08040, QColor(0x40, 0x80, 0xC0) }, { 0, QColor(Qt::black) },
        { clBtnFace, palette.color(QPalette::Button) },
        { clHighlight, palette.color(QPalette::Highlight) },
        { clWindow, palette.color(QPalette::Base) }, { TColor(0x1FFFFFFF), QColor() } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Color);
        EXPECT_EQ(ColorToQColor(c.Color), c.Expected);
    }
}

TEST(VisualStyleHandlerListTest, InstallingTwiceRegistersEachHandlerOnce)
{
    InstallVisualStyleHandlers();
    InstallVisualStyleHandlers();
    const TVisualStyleHandlerList &list = VisualStyleHandlers();
    ASSERT_EQ(list.Count(), 3);
    // The memo's handler is asked first, the standard controls' last.
    EXPECT_NE(dynamic_cast<TVisualStyleCommon *>(&list.Item(0)), nullptr);
    EXPECT_NE(dynamic_cast<TVisualStyleRaize *>(&list.Item(1)), nullptr);
    EXPECT_NE(dynamic_cast<TVisualStyleTMS *>(&list.Item(2)), nullptr);
}

struct TPanelLookCase {
    const char *Name;
    TEkVisualStyle Style;
    bool Invers;
    bool Dark;
    TPanelLook Expected;
};

class PanelLookTest : public VisualStyleTest, public ::testing::WithParamInterface<TPanelLookCase>
{
};

TEST_P(PanelLookTest, ChoosesLookAndColours)
{
    const TPanelLookCase &c = GetParam();
    EXPECT_EQ(PanelLook(c.Style, c.Invers, c.Dark), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Styles, PanelLookTest,
    ::testing::Values(TPanelLookCase { "Classic", ekClassic, false, false,
                          { vsClassic, gcsSystem, clWindow, clBtnFace } },
        TPanelLookCase {
            "WinXP", ekWinXP, true, true, { vsWinXP, gcsSystem, clWindow, clBtnFace } },
        TPanelLookCase { "SystemWhiteToFace", ekGradientSystem, false, false,
            { vsGradient, gcsCustom, 0xFFFFFF, clBtnFace } },
        TPanelLookCase { "SystemInvers", ekGradientSystem, true, false,
            { vsGradient, gcsCustom, clBtnFace, 0xFFFFFF } },
        TPanelLookCase { "CustomLightPair", ekGradientCustom, false, false,
            { vsGradient, gcsCustom, VisualStyleHandlersLight, VisualStyleHandlersLightTo } },
        TPanelLookCase { "CustomLightInvers", ekGradientCustom, true, false,
            { vsGradient, gcsCustom, VisualStyleHandlersLightTo, VisualStyleHandlersLight } },
        TPanelLookCase { "CustomDarkPair", ekGradientCustom, false, true,
            { vsGradient, gcsCustom, Dark, VisualStyleHandlersDarkTo } }),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(VisualStyleTest, CustomStyleColoursTheControlsOfAFrame)
{
    Style(ekGradientCustom);
    TEkFrame frame;
    QStatusBar status(&frame);
    QGroupBox group(&frame);
    QTabBar tabSet(&frame);
    QToolBar controlBar(&frame);
    TEkToolBar toolBar(&frame);
    TEkToolButton toolButton(&toolBar);
    QPushButton button(&frame);
    QSpinBox spin(&frame);
    QFrame separator(&frame);
    separator.setFrameShape(QFrame::HLine);
    for (QObject *control : std::initializer_list<QObject *> {
             &frame, &status, &group, &tabSet, &controlBar, &toolBar, &button, &spin, &separator })
        AdjustVisualStyle(control);
    AdjustVisualStyleDark(&separator, true);

    // Frame: the second light colour, and the frame fills its background.
    EXPECT_EQ(frame.palette().color(QPalette::Window), C(VisualStyleHandlersLightTo));
    EXPECT_TRUE(frame.autoFillBackground());
    // Status bar and group box: the panel rule with the light pair.
    EXPECT_EQ(
        Stops(status.palette().brush(QPalette::Window)), std::make_pair(C(VisualStyleHandlersLight), C(VisualStyleHandlersLightTo)));
    EXPECT_EQ(Stops(group.palette().brush(QPalette::Window)), std::make_pair(C(VisualStyleHandlersLight), C(VisualStyleHandlersLightTo)));
    // Tab set: modern tabs on the light colour, the selected one in the second dark colour.
    EXPECT_TRUE(tabSet.documentMode());
    EXPECT_EQ(tabSet.palette().color(QPalette::Window), C(VisualStyleHandlersLight));
    EXPECT_EQ(tabSet.palette().color(QPalette::Button), C(VisualStyleHandlersLightTo));
    EXPECT_EQ(tabSet.palette().color(QPalette::Light), C(VisualStyleHandlersDarkTo));
    // Control bar (a plain tool bar): light-pair gradient on the second dark colour.
    EXPECT_EQ(
        Stops(controlBar.palette().brush(QPalette::Window)), std::make_pair(C(VisualStyleHandlersLight), C(VisualStyleHandlersLightTo)));
    EXPECT_EQ(controlBar.palette().color(QPalette::Button), C(VisualStyleHandlersDarkTo));
    // Tool bar of the frames: panel rule, and its tool buttons select in the light pair.
    EXPECT_EQ(
        Stops(toolBar.palette().brush(QPalette::Window)), std::make_pair(C(VisualStyleHandlersLight), C(VisualStyleHandlersLightTo)));
    EXPECT_EQ(Stops(toolButton.palette().brush(QPalette::Highlight)),
        std::make_pair(C(VisualStyleHandlersLight), C(VisualStyleHandlersLightTo)));
    // Button: hot tracking in the hot colour on the second light colour.
    EXPECT_TRUE(button.testAttribute(Qt::WA_Hover));
    EXPECT_EQ(button.palette().color(QPalette::Link), C(VisualStyleHandlersHot));
    EXPECT_EQ(button.palette().color(QPalette::Button), C(VisualStyleHandlersLightTo));
    EXPECT_EQ(spin.palette().color(QPalette::Button), C(VisualStyleHandlersLightTo));
    // Separator: the dark pair, inverted as asked.
    EXPECT_EQ(separator.palette().color(QPalette::Dark), C(VisualStyleHandlersDarkTo));
    EXPECT_EQ(separator.palette().color(QPalette::Light), C(Dark));
}

TEST_F(VisualStyleTest, ClassicStyleGivesTheControlsTheirOwnLookBack)
{
    TEkFrame frame;
    QStatusBar status(&frame);
    QTabBar tabSet(&frame);
    QPushButton button(&frame);
    Style(ekGradientCustom);
    for (QObject *control : std::initializer_list<QObject *> { &status, &tabSet, &button })
        AdjustVisualStyle(control);
    ASSERT_TRUE(status.palette().brush(QPalette::Window).gradient());

    Style(ekClassic);
    for (QObject *control : std::initializer_list<QObject *> { &frame, &status, &tabSet, &button })
        AdjustVisualStyle(control);
    EXPECT_EQ(status.palette().brush(QPalette::Window).gradient(), nullptr);
    EXPECT_EQ(status.palette().color(QPalette::Window), frame.palette().color(QPalette::Window));
    EXPECT_FALSE(tabSet.documentMode());
    EXPECT_FALSE(button.testAttribute(Qt::WA_Hover));
    EXPECT_EQ(frame.palette().color(QPalette::Window), C(clBtnFace));
}

TEST_F(VisualStyleTest, SystemStylesUseTheSystemColours)
{
    Style(ekGradientSystem);
    QToolBar controlBar;
    QPushButton button;
    QTabWidget tabs;
    AdjustVisualStyle(&controlBar, true);
    AdjustVisualStyle(&button);
    AdjustVisualStyle(&tabs);
    // Control bar: window colour to the darkened button face, swapped when inverted.
    EXPECT_EQ(Stops(controlBar.palette().brush(QPalette::Window)),
        std::make_pair(ColorAdjustLuma(C(clBtnFace), -25), C(clWindow)));
    EXPECT_EQ(button.palette().color(QPalette::Link), C(RzHotTrackColor));
    EXPECT_EQ(tabs.palette().color(QPalette::Link), C(RzHotTrackColor));
    EXPECT_EQ(tabs.palette().color(QPalette::Midlight), C(clWindow));
}

TEST_F(VisualStyleTest, TabControlAtTheBottomSeesTheLightPairReversed)
{
    Style(ekGradientCustom);
    QTabWidget top;
    QTabWidget bottom;
    bottom.setTabPosition(QTabWidget::South);
    AdjustVisualStyle(&top);
    AdjustVisualStyle(&bottom);
    EXPECT_EQ(top.palette().color(QPalette::Midlight), C(VisualStyleHandlersLight));
    EXPECT_EQ(top.palette().color(QPalette::Shadow), C(VisualStyleHandlersLightTo));
    EXPECT_EQ(bottom.palette().color(QPalette::Midlight), C(VisualStyleHandlersLightTo));
    EXPECT_EQ(bottom.palette().color(QPalette::Shadow), C(VisualStyleHandlersLight));
    EXPECT_EQ(top.palette().color(QPalette::Highlight), C(VisualStyleHandlersDarkTo));
}

TEST_F(VisualStyleTest, ZoomSliderAndCodeMemo)
{
    TEkZoomler slider;
    TCodeMemo memo;
    Style(ekGradientCustom);
    AdjustVisualStyle(&slider);
    AdjustVisualStyle(&memo);
    // The light pair taken inverted: the slider starts at the second light colour.
    const QColor start = C(VisualStyleHandlersLightTo);
    EXPECT_EQ(slider.palette().color(QPalette::Button), start);
    EXPECT_EQ(slider.palette().color(QPalette::Light), C(VisualStyleHandlersLight));
    EXPECT_EQ(slider.palette().color(QPalette::Window), ColorAdjustLuma(start, 20, 255));
    EXPECT_EQ(slider.palette().color(QPalette::Dark), ColorAdjustLuma(start, -20, 255));
    EXPECT_EQ(memo.GutterColor, C(VisualStyleHandlersLightTo));
    EXPECT_EQ(memo.GutterColorTo, C(VisualStyleHandlersLight));

    Style(ekWinXP);
    AdjustVisualStyle(&memo);
    EXPECT_EQ(memo.GutterColor, C(clBtnFace));
    EXPECT_EQ(memo.GutterColorTo, QColor(Qt::white));
}

TEST_F(VisualStyleTest, UnknownControlsAreLeftAlone)
{
    Style(ekGradientCustom);
    QWidget plain;
    QObject object;
    EXPECT_FALSE(VisualStyleHandlers().AdjustVisualStyle(&plain, false, false));
    EXPECT_FALSE(VisualStyleHandlers().AdjustVisualStyle(&object, false, false));
    // A translucent panel keeps its background.
    QFrame panel;
    panel.setAttribute(Qt::WA_TranslucentBackground);
    AdjustVisualStyle(&panel);
    EXPECT_EQ(panel.palette().brush(QPalette::Window).gradient(), nullptr);
}

TEST_F(VisualStyleTest, StatusFrameStylesItsBarWhenCreated)
{
    Style(ekGradientCustom);
    TFrStandardStatus status;
    EXPECT_EQ(Stops(status.StatusBar->palette().brush(QPalette::Window)),
        std::make_pair(C(VisualStyleHandlersLight), C(VisualStyleHandlersLightTo)));
    Style(ekWinXP);
    status.VisualStyleChanged();
    EXPECT_EQ(status.StatusBar->palette().brush(QPalette::Window).gradient(), nullptr);
    EXPECT_EQ(status.StatusBar->palette().color(QPalette::Window), C(clBtnFace));
}

TEST_F(VisualStyleTest, CustomTabsAreDrawnInTheLightPair)
{
    TEkDockTabSet tabs;
    tabs.addTab(QStringLiteral("Eins"));
    tabs.addTab(QStringLiteral("Zwei"));
    tabs.setCurrentIndex(0);
    tabs.resize(tabs.sizeHint());
    Style(ekGradientCustom);
    QImage image(tabs.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    tabs.render(&image);
    // Tab 1 is not selected: from the light colour on its left to the second one.
    const QRect second = tabs.tabRect(1);
    const QColor left = image.pixelColor(second.left(), second.top() + 1);
    const QColor right = image.pixelColor(second.right(), second.top() + 1);
    EXPECT_NEAR(left.blue(), C(VisualStyleHandlersLight).blue(), 8);
    EXPECT_NEAR(right.blue(), C(VisualStyleHandlersLightTo).blue(), 8);
    // The selected tab runs the other way.
    const QRect first = tabs.tabRect(0);
    EXPECT_NEAR(image.pixelColor(first.left(), first.top() + 1).red(), C(VisualStyleHandlersLightTo).red(), 8);
    // Only the current tab has the bar in the hot colour along its foot, so it can be told
    // from the others.
    EXPECT_EQ(image.pixelColor(first.center().x(), first.bottom() - 1), C(VisualStyleHandlersHot));
    EXPECT_NE(image.pixelColor(second.center().x(), second.bottom() - 1), C(VisualStyleHandlersHot));
}

TEST_F(VisualStyleTest, ToolBarPaintsItsGradient)
{
    TEkToolBar bar;
    bar.resize(120, 30);
    Style(ekGradientCustom);
    AdjustVisualStyle(&bar);
    const QImage image = bar.grab().toImage();
    EXPECT_NEAR(image.pixelColor(60, 0).blue(), C(VisualStyleHandlersLight).blue(), 12);
    EXPECT_NEAR(image.pixelColor(60, 29).blue(), C(VisualStyleHandlersLightTo).blue(), 12);
}

TEST_F(VisualStyleTest, CurrentTabBackgroundInTheLightPair)
{
    QTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("Eins"));
    tabs.addTab(new QWidget, QStringLiteral("Zwei"));
    tabs.setCurrentIndex(1);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    bool handled = true;
    Style(ekGradientSystem);
    VisualStyleHandlers().PaintTabBackground(&tabs, &painter, 1, image.rect(), handled, false);
    EXPECT_FALSE(handled);
    Style(ekGradientCustom);
    VisualStyleHandlers().PaintTabBackground(&tabs, &painter, 0, image.rect(), handled, false);
    EXPECT_FALSE(handled); // not the current tab
    VisualStyleHandlers().PaintTabBackground(&tabs, &painter, 1, image.rect(), handled, true);
    EXPECT_TRUE(handled);
    painter.end();
    // Inverted: from the second light colour at the top to the first at the bottom.
    EXPECT_NEAR(image.pixelColor(5, 0).red(), C(VisualStyleHandlersLightTo).red(), 8);
    EXPECT_NEAR(image.pixelColor(5, 19).red(), C(VisualStyleHandlersLight).red(), 8);
}

TEST(VisualStyleFrameTest, FramesRegisterTheHandlers)
{
    VisualStyleHandlers().Clear();
    TEkFrame frame;
    EXPECT_EQ(VisualStyleHandlers().Count(), 3);
}

#include "VisualStyleHandlersTest.moc"

// A styled bar of a main window is drawn light in its colours, also by a style that paints
// main-window bars in a colour of its own taken from the brush (Fusion, the style of a real
// X server), where a gradient's colour would be black.
TEST_F(VisualStyleTest, AMainWindowsStyledToolbarIsDrawnInItsColours)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(fusion, nullptr);
    for (const TEkVisualStyle style : { ekWinXP, ekGradientSystem, ekGradientCustom }) {
        SCOPED_TRACE(int(style));
        Style(style);
        QMainWindow window;
        window.setStyle(fusion.get());
        QToolBar *bar = window.addToolBar(QStringLiteral("Editor"));
        bar->setStyle(fusion.get());
        bar->addAction(QStringLiteral("Nesting"));
        window.setCentralWidget(new QWidget);
        window.resize(400, 200);
        AdjustVisualStyle(bar);
        window.show();
        QCoreApplication::processEvents();
        const QBrush brush = bar->palette().brush(QPalette::Window);
        const auto [start, stop] = Stops(brush);
        ASSERT_TRUE(start.isValid());
        const int lo = std::min(start.lightness(), stop.lightness());
        const int hi = std::max(start.lightness(), stop.lightness());
        // The brush's colour lies between its stops.
        EXPECT_GE(brush.color().lightness(), lo);
        EXPECT_LE(brush.color().lightness(), hi);
        // Far right of the bar: no button there, only the bar's own drawing.
        const QImage image = bar->grab().toImage();
        const QColor at = image.pixelColor(image.width() - 5, image.height() / 2);
        EXPECT_GE(at.lightness(), lo - 12) << qPrintable(at.name());
        EXPECT_LE(at.lightness(), hi + 12) << qPrintable(at.name());
    }
}
