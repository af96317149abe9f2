/*
 * Turns lists of facet names into edit frames for places, spindles, units, holders, aggregates and
 * cutting tools. The constructors at the end hold little more than such lists and pass them to one
 * of two base classes, which have AddCfgFacetFrames create one widget per name on each page. Tool
 * frames start from the pages their own base class has built and add to them, so page positions
 * matter there. Pictures and the image command are added once the pages exist. Help is looked up
 * when asked for, from the active page first and from the frame when the page has no number.
 */
#include "MachineConfig/Editor/Gui/RCfgEditFacetFrames.h"

#include "MachineConfig/Editor/Gui/OvCfgExplanationPictures.h"
#include "MachineConfig/Editor/Gui/RCfgAggTreeEdit.h"
#include "MachineConfig/Editor/Gui/RCfgAxisControl.h"
#include "MachineConfig/Editor/Gui/RCfgDrawingFacet.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"
#include "MachineConfig/Editor/Gui/RCfgMagazineList.h"
#include "MachineConfig/Editor/Gui/RCfgToolHost.h"
#include "MachineConfig/Editor/Gui/RCfgVisualization.h"
#include "MachineConfig/Editor/Gui/RCfgToolSpeed.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QToolButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// Shared by the page tables and the branch in AddCfgFacetFrames, which must agree on the spelling:
// a differing name would miss that branch and be looked up as a plain table of fields.
const QString cCfgFacetSpeed = QStringLiteral("ToolSpeed");

// The page of a unit's pictures and drawing.
TCfgFramePage CfgVisualizationPage(int Help = 0)
{
    // QT_TRANSLATE_NOOP only marks the title for the translation tools; the German text itself is
    // stored. The context named here has to be the class whose tr() later looks it up, or the tab
    // would stay German.
    return { QStringLiteral(QT_TRANSLATE_NOOP("TFrCfgEditFacetPages", "Visualisierung")), { QStringLiteral("Visualization") }, Help };
}

// The order of the names is the order on screen, with Added at the end. TFrCfgEditToolPlace adds
// two names and so gets seven facets, "Enabled" and "ToolEdgeNr" being the lowest.
QStringList CfgPlaceFacets(const QStringList &Added)
{
    return QStringList{ QStringLiteral("GeoOffset"), QStringLiteral("GeoSlope"), QStringLiteral("Transmission"),
                        QStringLiteral("ToolHost"), QStringLiteral("ToolPlaceDataBase") }
           + Added;
}

// Added extends the first page only. The rotated holder passes nothing and has nine facets there;
// the sloped holder passes "GeoSlopeMinMax" and has ten. The help numbers do not rise with the
// tabs: the second page has 345 and the third 344.
std::vector<TCfgFramePage> CfgHorizontalToolHolderPages(const QStringList &Added)
{
    return { { QStringLiteral(QT_TRANSLATE_NOOP("TFrCfgEditFacetPages", "Allgemein")),
               QStringList{ QStringLiteral("ToolHost"), QStringLiteral("ToolPlaceDataBase"), QStringLiteral("Caption"),
                            QStringLiteral("GeoOffsetZ"), QStringLiteral("SafetyDistZ"), QStringLiteral("GeoSlope"),
                            QStringLiteral("GeoRotation"), QStringLiteral("ToolEdgeNr"), QStringLiteral("MagRotation") }
                   + Added,
               343 },
             { QStringLiteral(QT_TRANSLATE_NOOP("TFrCfgEditFacetPages", "Sonstiges")),
               { QStringLiteral("DustControl"), QStringLiteral("LiftRestriction"), cCfgFacetSpeed,
                 QStringLiteral("RotationSense"), QStringLiteral("Transmission") },
               345 },
             CfgVisualizationPage(344) };
}

// findChildren searches the whole widget tree below Frame, so a facet is found on hidden pages and
// inside nested containers too. The first match wins, so a name placed twice in one frame would
// reach only one of its frames.
TFrCfgFacet *FindCfgFacetFrame(const QWidget *Frame, const QString &Name)
{
    for (TFrCfgFacet *facet : Frame->findChildren<TFrCfgFacet *>())
        if (facet->Facet().Name == Name)
            return facet;
    return nullptr;
}
} // namespace

void AddCfgFacetFrames(QWidget *Page, const QStringList &Facets)
{
    // Page must come either without a layout or with a QVBoxLayout, since Qt does not replace a
    // layout that is already installed. An existing column is continued below its present items.
    auto *layout = qobject_cast<QVBoxLayout *>(Page->layout());
    if (!layout)
        layout = new QVBoxLayout(Page);
    for (const QString &name : Facets) {
        // Facets with behaviour beyond a table of fields have frames of their own.
        if (name == cCfgFacetSpeed) {
            layout->addWidget(new TFrCfgToolSpeed(Page));
            continue;
        }
        if (name == QLatin1String("ToolHost")) {
            layout->addWidget(new TFrCfgToolHost(Page));
            continue;
        }
        if (name == QLatin1String("AxisControl")) {
            layout->addWidget(new TFrCfgAxisControl(Page));
            continue;
        }
        if (name == QLatin1String("MagazineList")) {
            layout->addWidget(new TFrCfgMagazineList(Page));
            continue;
        }
        // The stretch factor of 1, used for the drawing, the visualization and the aggregate tree,
        // lets these take a share of the spare height; widgets added without a factor do not claim
        // it.
        if (name == QLatin1String("Drawing")) {
            layout->addWidget(new TFrCfgDrawingFacet(Page), 1);
            continue;
        }
        if (name == QLatin1String("Visualization")) {
            layout->addWidget(new TFrCfgVisualization(Page), 1);
            continue;
        }
        if (name == QLatin1String("AggTreeEdit")) {
            layout->addWidget(new TFrCfgAggTreeEdit(Page), 1);
            continue;
        }
        // A name that is neither handled above nor found in the facet table stops a debug build.
        // In a release build it is skipped, and the rest of the page is still built.
        const TCfgFacet *facet = FindCfgFacet(name);
        Q_ASSERT(facet);
        if (facet)
            layout->addWidget(new TFrCfgFacet(*facet, Page));
    }
    // Keeps the facets at the top of a tall page. It has to stay the last item, because the code
    // that adds explanation pictures inserts them at count() - 1, just before it.
    layout->addStretch(1);
}

// Builds all pages at once, so FacetFrame and FacetControl work for every page as soon as the
// constructor is done, whether or not the page has been shown.
TFrCfgEditFacetPages::TFrCfgEditFacetPages(const std::vector<TCfgFramePage> &Pages, QWidget *AOwner)
    : TFrEditMultiFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A single page without a title is placed directly in the frame. FPages then stays null and
    // FPageHelp empty, so a Help number in such a table entry has no effect and the frame needs
    // SetHelpContext or its own PageHelp. A single page with a title, as in TFrCfgEditToolHolder,
    // still gets a tab.
    if (Pages.size() == 1 && Pages.front().Title.isEmpty()) {
        auto *page = new QWidget(this);
        AddCfgFacetFrames(page, Pages.front().Facets);
        layout->addWidget(page);
        TrackOpenEdits(this);
        return;
    }
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(FPages);
    bool graphic = false;
    for (const TCfgFramePage &pageData : Pages) {
        auto *page = new QWidget(FPages);
        AddCfgFacetFrames(page, pageData.Facets);
        // Titles are German in the page tables; the tab shows the language in force.
        FPages->addTab(page, tr(pageData.Title.toUtf8().constData()));
        // Filled in step with addTab, so the index of a tab is also the index of its help number.
        // Inserting or moving a tab later would break that match.
        FPageHelp.push_back(pageData.Help);
        graphic = graphic || pageData.Facets.contains(QStringLiteral("Visualization"));
    }
    // Frames with a picture page show the object's current values on every page: what
    // the drawing or another page changed is not left stale.
    TrackOpenEdits(this);
    // Connected only after the tabs are in: the first addTab already changes the current index
    // from -1 to 0 and would otherwise start a reload in the middle of construction.
    if (graphic)
        connect(FPages, &QTabWidget::currentChanged, this, [this] { ReloadFrameAfterPageChange(this); });
}

void TFrCfgEditFacetPages::AddExplanationPicture(TCfgPictureKind Kind)
{
    // A frame built without tabs gets no picture, and Pictures() stays null for it.
    if (!FPages)
        return;
    auto *image = new QLabel(FPages->widget(0));
    image->setObjectName(QStringLiteral("ImgHoriAgg"));
    // With nine facets and the stretch the column has ten items, so the picture goes in at index 9
    // and the stretch moves on to index 10.
    if (auto *column = qobject_cast<QVBoxLayout *>(FPages->widget(0)->layout()))
        column->insertWidget(column->count() - 1, image); // above the stretch
    // Both the picture object and its labels have Qt parents within this frame and are deleted
    // with it. The facets to watch must already exist, which holds because the base constructor
    // built them before any derived constructor calls this method.
    FPictures = new TCfgExplanationPictures(FPages, Kind, this);
    FPictures->WatchFacets(this);
    FPictures->SetPageImage(0, image);
}

// Called from derived constructors, normally before an object is bound. The choice between hiding
// and greying out is only stored here; UpdateControls applies it each time it runs.
void TFrCfgEditFacetPages::AddImageDataAction(bool HideWhenUnavailable)
{
    FHideImageData = HideWhenUnavailable;
    FActEditImageData = new QAction(tr("Visualisierung"), this);
    FActEditImageData->setObjectName(QStringLiteral("actEditImageData"));
    connect(FActEditImageData, &QAction::triggered, this, [this] {
        // Asked again at the moment of the click, because the bound object or its pictures may
        // have changed since UpdateControls last set the action's state.
        if (CanShowImageData(Data()))
            ShowImageDataHook()(Data());
    });
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("btnEditImageData"));
    button->setDefaultAction(FActEditImageData);
    layout()->addWidget(button);
    // Earlier calls of UpdateControls returned early for lack of an action, so its first state has
    // to be set here.
    UpdateControls();
}

void TFrCfgEditFacetPages::UpdateControls()
{
    TFrEditMultiFrame::UpdateControls();
    // Most frames never add the action, and the base class may call this before a derived
    // constructor has done so.
    if (!FActEditImageData)
        return;
    const bool available = CanShowImageData(Data());
    // The action is invisible in one case only: nothing can be shown and FHideImageData is set.
    // With FHideImageData false it stays visible and is merely disabled.
    FActEditImageData->setVisible(available || !FHideImageData);
    FActEditImageData->setEnabled(available);
}

// The range check also covers -1 and frames without tabs, whose FPageHelp is empty. The result 0
// means that the page has no number of its own.
int TFrCfgEditFacetPages::PageHelp(int Page) const
{
    return Page >= 0 && Page < static_cast<int>(FPageHelp.size()) ? FPageHelp[static_cast<size_t>(Page)] : 0;
}

// On the second tab of TFrCfgEditChgSpindle the index is 1 and the result 379.
// TFrCfgEditDrillingSpindle has no tabs, so PageHelp gets -1, returns 0, and the base class
// answers. PageHelp is virtual, so some frames choose by the bound object instead.
int TFrCfgEditFacetPages::HelpContext() const
{
    const int page = PageHelp(FPages ? FPages->currentIndex() : -1);
    return page != 0 ? page : TFrEditMultiFrame::HelpContext();
}

TFrCfgFacet *TFrCfgEditFacetPages::FacetFrame(const QString &Name) const
{
    return FindCfgFacetFrame(this, Name);
}

// Null when the frame has no facet of that name, so callers can ask without checking FacetFrame
// first.
QWidget *TFrCfgEditFacetPages::FacetControl(const QString &Facet, const QString &Control) const
{
    TFrCfgFacet *frame = FacetFrame(Facet);
    return frame ? frame->Control(Control) : nullptr;
}

// The empty title in the braces selects the layout without tabs; the same holds for the other
// tables below that start with {}.
TFrCfgEditToolPlace::TFrCfgEditToolPlace(QWidget *AOwner)
    : TFrCfgEditFacetPages({ { {}, CfgPlaceFacets({ QStringLiteral("Enabled"), QStringLiteral("ToolEdgeNr") }) } },
                           AOwner)
{
}

TFrCfgEditAggToolPlace::TFrCfgEditAggToolPlace(QWidget *AOwner)
    : TFrCfgEditFacetPages({ { {}, CfgPlaceFacets({ QStringLiteral("Enabled"), QStringLiteral("ToolPlaceNr"),
                                                    QStringLiteral("ToolEdgeNr"), QStringLiteral("ToolSpindleNr") }) } },
                           AOwner)
{
    // True: the action disappears for places whose pictures cannot be shown, instead of staying
    // greyed out.
    AddImageDataAction(true);
}

TFrCfgEditSimpleHorizontalSpindle::TFrCfgEditSimpleHorizontalSpindle(QWidget *AOwner)
    : TFrCfgEditFacetPages({ { {},
                               { QStringLiteral("ToolHost"), QStringLiteral("Enabled"), QStringLiteral("ToolPlaceNr"),
                                 QStringLiteral("RotationSense"), QStringLiteral("HorizontalSpindleOffset"),
                                 QStringLiteral("ToolEdgeNr") } } },
                           AOwner)
{
    // The only help source of this frame: it has no tabs, and its table entry carries no number
    // that would be used.
    SetHelpContext(167);
}

TFrCfgEditDrillingSpindle::TFrCfgEditDrillingSpindle(QWidget *AOwner)
    : TFrCfgEditFacetPages({ { {},
                               { QStringLiteral("ToolSpindleNr"), QStringLiteral("Enabled"), QStringLiteral("GeoOffset"),
                                 QStringLiteral("ToolHost"), QStringLiteral("ToolPlaceNr"), QStringLiteral("ToolEdgeNr"),
                                 QStringLiteral("RotationSense") } } },
                           AOwner)
{
    SetHelpContext(372);
}

TFrCfgEditHorizontalDrillingSpindle::TFrCfgEditHorizontalDrillingSpindle(QWidget *AOwner)
    : TFrCfgEditFacetPages({ { {},
                               { QStringLiteral("Enabled"), QStringLiteral("ToolSpindleNr"), QStringLiteral("GeoOffset"),
                                 QStringLiteral("GeoRotation"), QStringLiteral("ToolPlaceNr"), QStringLiteral("Caption"),
                                 QStringLiteral("SafetyDistZ") } } },
                           AOwner)
{
    SetHelpContext(166);
    // False: the command stays visible for every horizontal drilling spindle and is disabled while
    // there is nothing to show.
    AddImageDataAction(false);
}

// Here the help numbers stand in the table, as they do not depend on the bound object. The picture
// page makes every change of tab reload the frame, so an offset altered on one page is current on
// the other.
TFrCfgEditChgSpindle::TFrCfgEditChgSpindle(QWidget *AOwner)
    : TFrCfgEditFacetPages({ { QStringLiteral(QT_TRANSLATE_NOOP("TFrCfgEditFacetPages", "Allgemein")),
                               { QStringLiteral("Enabled"), QStringLiteral("ToolHeadNr"), QStringLiteral("Caption"),
                                 QStringLiteral("GeoOffset"), cCfgFacetSpeed, QStringLiteral("SafetyDistZ"),
                                 QStringLiteral("MagazineList"), QStringLiteral("DustControl"),
                                 QStringLiteral("RotationSense"), QStringLiteral("AxisControl"),
                                 QStringLiteral("Cardan") },
                               378 },
                             CfgVisualizationPage(379) },
                           AOwner)
{
}

// The table gives no help numbers because PageHelp below picks them by the bound object. Its
// arrays are indexed by tab, so a page added or moved here needs the same change there.
TFrCfgEditFixedSpindle::TFrCfgEditFixedSpindle(QWidget *AOwner)
    : TFrCfgEditFacetPages({ { QStringLiteral(QT_TRANSLATE_NOOP("TFrCfgEditFacetPages", "Allgemein")),
                               { QStringLiteral("ToolPlaceNr"), QStringLiteral("Enabled"), QStringLiteral("Caption"),
                                 QStringLiteral("ToolHost"), QStringLiteral("GeoOffset"), QStringLiteral("GeoSlope"),
                                 QStringLiteral("ToolPlaceDataBase"), QStringLiteral("SafetyDistZ"),
                                 QStringLiteral("GeoRotation"), QStringLiteral("AxisControl") } },
                             { QStringLiteral(QT_TRANSLATE_NOOP("TFrCfgEditFacetPages", "Sonstiges")),
                               { QStringLiteral("DustControl"), cCfgFacetSpeed, QStringLiteral("RotationSense"),
                                 QStringLiteral("Transmission") } },
                             CfgVisualizationPage() },
                           AOwner)
{
}

// As with the fixed spindle, the help numbers come from the PageHelp override, whose arrays follow
// the order of these three pages.
TFrCfgEditDrillingUnit::TFrCfgEditDrillingUnit(QWidget *AOwner)
    : TFrCfgEditFacetPages({ { QStringLiteral(QT_TRANSLATE_NOOP("TFrCfgEditFacetPages", "Allgemein")),
                               { QStringLiteral("Enabled"), QStringLiteral("ToolHeadNr"), QStringLiteral("Caption"),
                                 QStringLiteral("AggTreeEdit") } },
                             { QStringLiteral(QT_TRANSLATE_NOOP("TFrCfgEditFacetPages", "Sonstiges")),
                               { QStringLiteral("AxisControl"), cCfgFacetSpeed, QStringLiteral("Transmission"), QStringLiteral("RotationSense"),
                                 QStringLiteral("DustControl"), QStringLiteral("GeoOffset"),
                                 QStringLiteral("GeoRotation"), QStringLiteral("SafetyDistZ") } },
                             CfgVisualizationPage() },
                           AOwner)
{
}

// The drawing sits among the other facets on one plain page. Without tabs there is no reload on a
// page change, which only frames with a "Visualization" page have.
TFrCfgEditCarrier::TFrCfgEditCarrier(QWidget *AOwner)
    : TFrCfgEditFacetPages({ { {},
                               { QStringLiteral("AxisControl"), QStringLiteral("GeoOffset"), QStringLiteral("Enabled"),
                                 QStringLiteral("Caption"), QStringLiteral("Drawing"), QStringLiteral("ImageData") } } },
                           AOwner)
{
    SetHelpContext(349);
}

// The page is ignored because this frame has no tabs and is always asked with -1. For anything but
// a saw spindle, and with no object bound, the 0 passes the question on to the frame's own number.
int TFrCfgEditAggToolPlace::PageHelp(int) const
{
    return dynamic_cast<TDrillingUnitSawSpindle *>(Data()) ? 268 : 0;
}

int TFrCfgEditFixedSpindle::PageHelp(int Page) const
{
    // A sloped fixed spindle has help of its own.
    static constexpr int cSloped[3] = { 163, 164, 165 };
    static constexpr int cPlain[3] = { 373, 374, 375 };
    // Both arrays have three entries, one per tab; any other index, such as -1 for no current tab,
    // must not reach them.
    if (Page < 0 || Page > 2)
        return 0;
    // Decided at each request, since one frame can be bound to different objects in turn. On the
    // third tab a sloped spindle gives 165 and a plain one 375.
    return Supports<IGeoSlope>(Data()) ? cSloped[Page] : cPlain[Page];
}

int TFrCfgEditDrillingUnit::PageHelp(int Page) const
{
    // The second and third numbers are not in ascending order: "Sonstiges" gives 229 and
    // "Visualisierung" 228 for a multi-tool unit, 43 and 42 for other units.
    static constexpr int cMultiTool[3] = { 227, 229, 228 };
    static constexpr int cDrilling[3] = { 41, 43, 42 };
    if (Page < 0 || Page > 2)
        return 0;
    // With no object bound the cast yields null and the drilling numbers are used.
    return dynamic_cast<TMultiToolUnit *>(Data()) ? cMultiTool[Page] : cDrilling[Page];
}

// The title is not empty, so this single page is shown under a tab and its help number 324 takes
// effect. The ampersand makes the next letter the tab's keyboard shortcut and belongs to the text
// that is translated.
TFrCfgEditToolHolder::TFrCfgEditToolHolder(QWidget *AOwner)
    : TFrCfgEditFacetPages({ { QStringLiteral(QT_TRANSLATE_NOOP("TFrCfgEditFacetPages", "&Allgemein")),
                               { QStringLiteral("DustControl"), QStringLiteral("ToolEdgeNr"), QStringLiteral("ToolHost"),
                                 QStringLiteral("ToolPlaceDataBase"), QStringLiteral("Caption") },
                               324 } },
                           AOwner)
{
}

TFrCfgEditRotatedToolHolder::TFrCfgEditRotatedToolHolder(QWidget *AOwner)
    : TFrCfgEditFacetPages(CfgHorizontalToolHolderPages({}), AOwner)
{
    // Must stay in the constructor body: the picture goes onto the first tab, which exists only
    // after the base constructor has run.
    AddExplanationPicture(TCfgPictureKind::RotatedHolder);
}

TFrCfgEditSlopedToolHolder::TFrCfgEditSlopedToolHolder(QWidget *AOwner)
    : TFrCfgEditFacetPages(CfgHorizontalToolHolderPages({ QStringLiteral("GeoSlopeMinMax") }), AOwner)
{
    AddExplanationPicture(TCfgPictureKind::SlopedHolder);
}

// The aggregate tree comes last of the six facets, so the picture added below lands directly under
// it, at index 6 and ahead of the stretch.
TFrCfgEditCustomHorizontalAggregate::TFrCfgEditCustomHorizontalAggregate(QWidget *AOwner)
    : TFrCfgEditFacetPages({ { QStringLiteral(QT_TRANSLATE_NOOP("TFrCfgEditFacetPages", "Allgemein")),
                               { QStringLiteral("GeoOffsetZ"), QStringLiteral("SafetyDistZ"),
                                 QStringLiteral("GeoRotation"), QStringLiteral("MagRotation"),
                                 QStringLiteral("Caption"), QStringLiteral("AggTreeEdit") },
                               346 },
                             { QStringLiteral(QT_TRANSLATE_NOOP("TFrCfgEditFacetPages", "Sonstiges")),
                               { QStringLiteral("LiftRestriction"), QStringLiteral("DustControl"),
                                 QStringLiteral("RotationSense"), cCfgFacetSpeed },
                               348 },
                             CfgVisualizationPage(347) },
                           AOwner)
{
    AddExplanationPicture(TCfgPictureKind::HorizontalAggregate);
}

// Unlike the horizontal aggregate this frame adds no explanation picture, so Pictures() returns
// null. Each of its tabs has a help number, which takes precedence over the frame's 3059.
TFrCfgEditCustomMultiDrillAggregate::TFrCfgEditCustomMultiDrillAggregate(QWidget *AOwner)
    : TFrCfgEditFacetPages({ { QStringLiteral(QT_TRANSLATE_NOOP("TFrCfgEditFacetPages", "Allgemein")),
                               { QStringLiteral("AggTreeEdit"), QStringLiteral("SafetyDistZ"),
                                 QStringLiteral("GeoOffsetZ"), QStringLiteral("GeoRotation"),
                                 QStringLiteral("GeoSlope"), QStringLiteral("MagRotation"),
                                 QStringLiteral("Caption") },
                               340 },
                             { QStringLiteral(QT_TRANSLATE_NOOP("TFrCfgEditFacetPages", "Sonstiges")),
                               { QStringLiteral("DustControl"), QStringLiteral("LiftRestriction"),
                                 QStringLiteral("RotationSense"), cCfgFacetSpeed },
                               342 },
                             CfgVisualizationPage(341) },
                           AOwner)
{
    SetHelpContext(3059);
}

// Extends the pages built by TFrCfgEditCustomTool and relies on their order: description and
// identifier at index 0, speeds at index 1.
TFrCfgEditFacetTool::TFrCfgEditFacetTool(const QStringList &Common, const QStringList &Geometry,
                                         const QStringList &Cutting, TCfgPictureKind Pictures,
                                         std::array<int, 3> PageHelp, QWidget *AOwner)
    : TFrCfgEditCustomTool(AOwner)
    , FPageHelp(PageHelp)
{
    // "Allgemein" gets the geometry under description and identifier; "Geometrie" goes
    // before "Schnittdaten"; the cutting facets follow the speeds.
    QTabWidget *pages = PageControl();
    // The facets need a container of their own, as AddCfgFacetFrames works on a vertical column
    // while this page is a form. The container then becomes one row across the form's full width.
    auto *common = new QWidget(pages->widget(0));
    AddCfgFacetFrames(common, Common);
    if (auto *form = qobject_cast<QFormLayout *>(pages->widget(0)->layout()))
        form->addRow(common);
    auto *geometry = new QWidget(pages);
    AddCfgFacetFrames(geometry, Geometry);
    // The insertion moves "Schnittdaten" from index 1 to 2, which is why the cutting page is
    // fetched only afterwards and with index 2.
    pages->insertTab(1, geometry, tr("Geometrie"));
    auto *cuttingPage = pages->widget(2);
    if (auto *column = qobject_cast<QVBoxLayout *>(cuttingPage->layout())) {
        auto *cutting = new QWidget(cuttingPage);
        AddCfgFacetFrames(cutting, Cutting);
        // Index 1 is directly behind the first item of the column; whatever followed that item
        // moves down.
        column->insertWidget(1, cutting);
    }
    // The explanation pictures of the first two pages.
    FPictures = new TCfgExplanationPictures(pages, Pictures, this);
    FPictures->WatchFacets(this);
    const char *names[2] = { "ImgCommon", "ImgGeometry" };
    // The two pages differ in layout: the first is a form and gets a new row, the second is the
    // column filled above, whose last item is the stretch. For the router, four geometry facets
    // and the stretch make five items, so the picture goes in at index 4.
    for (int page = 0; page < 2; ++page) {
        auto *image = new QLabel(pages->widget(page));
        image->setObjectName(QString::fromLatin1(names[page]));
        if (auto *form = qobject_cast<QFormLayout *>(pages->widget(page)->layout()))
            form->addRow(image);
        else if (auto *column = qobject_cast<QBoxLayout *>(pages->widget(page)->layout()))
            column->insertWidget(column->count() - 1, image);
        FPictures->SetPageImage(page, image);
    }
}

// Only the first three tabs have numbers: the router's "Geometrie", at index 1, gives 331. Further
// tabs and an entry of 0 fall back to the base class.
int TFrCfgEditFacetTool::HelpContext() const
{
    const int page = PageControl()->currentIndex();
    const int help = page >= 0 && page < 3 ? FPageHelp[static_cast<size_t>(page)] : 0;
    return help != 0 ? help : TFrCfgEditCustomTool::HelpContext();
}

TFrCfgFacet *TFrCfgEditFacetTool::FacetFrame(const QString &Name) const
{
    return FindCfgFacetFrame(this, Name);
}

// Differs from the drill in more than its help numbers: it also has "EdgeCutting" among the
// geometry facets and "StepPocketWidth" among the cutting facets.
TFrCfgEditRouterTool::TFrCfgEditRouterTool(QWidget *AOwner)
    : TFrCfgEditFacetTool({ QStringLiteral("ToolType"), QStringLiteral("ToolGeometryCyl") },
                          { QStringLiteral("ToolDist"), QStringLiteral("RotationSense"), QStringLiteral("DustControl"),
                            QStringLiteral("EdgeCutting") },
                          { QStringLiteral("CutSpeed"), QStringLiteral("StepPocketWidth") }, TCfgPictureKind::Router,
                          { 330, 331, 332 }, AOwner)
{
}

TFrCfgEditDrillTool::TFrCfgEditDrillTool(QWidget *AOwner)
    : TFrCfgEditFacetTool({ QStringLiteral("ToolType"), QStringLiteral("ToolGeometryCyl") },
                          { QStringLiteral("ToolDist"), QStringLiteral("RotationSense"), QStringLiteral("DustControl") },
                          { QStringLiteral("CutSpeed") }, TCfgPictureKind::Drill, { 326, 327, 328 }, AOwner)
{
}

TFrCfgEditSawTool::TFrCfgEditSawTool(QWidget *AOwner)
    : TFrCfgEditFacetTool({ QStringLiteral("ToolType"), QStringLiteral("ToolGeometryDisk") },
                          { QStringLiteral("ToolDist"), QStringLiteral("RotationSense"), QStringLiteral("DustControl") },
                          { QStringLiteral("CutSpeed") }, TCfgPictureKind::Saw, { 334, 335, 336 }, AOwner)
{
    // Used where no page number applies, since the first three tabs answer with 334 to 336.
    SetHelpContext(3047);
    // Sets a flag of the base class that its constructor has already initialised to false, so this
    // has to follow in the body.
    LockUserDataPage();
}
