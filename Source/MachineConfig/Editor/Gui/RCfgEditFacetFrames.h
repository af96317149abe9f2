#pragma once
// The per-class edit frames of places, spindles, units, tool holders, tool aggregates and
// cutting tools. Each is a list of pages, each page a list of facets by name; the frame
// builds one facet frame per name (the speed facet is its own frame) and drives them as
// its sub-frames. Facets an object does not offer stay empty and disabled.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"
#include "MachineConfig/Editor/Gui/RCfgEditCustomTool.h"
#include "MachineConfig/Editor/OvCfgEditTexts.h"

#include <QStringList>
#include <array>
#include <vector>

class QAction;
class QTabWidget;
class TCfgExplanationPictures;
class TFrCfgFacet;

struct TCfgFramePage
{
    QString Title; // empty for a frame without pages
    QStringList Facets;
    int Help = 0; // the page's context help number
};

// Builds the facet frames of Facets into Page, top to bottom.
void AddCfgFacetFrames(QWidget *Page, const QStringList &Facets);

class TFrCfgEditFacetPages : public TFrEditMultiFrame
{
    Q_OBJECT

public:
    TFrCfgEditFacetPages(const std::vector<TCfgFramePage> &Pages, QWidget *AOwner);

    QTabWidget *PageControl() const { return FPages; }
    // The facet frame of that facet name; null when the frame has none.
    TFrCfgFacet *FacetFrame(const QString &Name) const;
    // The edit with that control name in the facet of that name.
    QWidget *FacetControl(const QString &Facet, const QString &Control) const;

    void UpdateControls() override;
    // The active page's help number, else the frame's.
    int HelpContext() const override;
    // "Visualisierung" of the object's pictures; null where the frame has none.
    QAction *ImageDataAction() const { return FActEditImageData; }
    // The explanation picture of the first page; null where the frame has none.
    TCfgExplanationPictures *Pictures() const { return FPictures; }

protected:
    // The help number of a page (-1: the frame has none): as declared with it, or by the
    // bound object's kind.
    virtual int PageHelp(int Page) const;
    // Puts the explanation picture of that kind on the first page.
    void AddExplanationPicture(TCfgPictureKind Kind);
    // Adds the "Visualisierung" command: shown only while the picture dialog can show
    // the object (HideWhenUnavailable), or always shown and enabled only then.
    void AddImageDataAction(bool HideWhenUnavailable);

private:
    QTabWidget *FPages = nullptr;
    QAction *FActEditImageData = nullptr;
    bool FHideImageData = false;
    TCfgExplanationPictures *FPictures = nullptr;
    std::vector<int> FPageHelp;
};

class TFrCfgEditToolPlace : public TFrCfgEditFacetPages
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditToolPlace(QWidget *AOwner = nullptr);
};
class TFrCfgEditAggToolPlace : public TFrCfgEditFacetPages
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditAggToolPlace(QWidget *AOwner = nullptr);

protected:
    int PageHelp(int Page) const override;
};
class TFrCfgEditSimpleHorizontalSpindle : public TFrCfgEditFacetPages
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditSimpleHorizontalSpindle(QWidget *AOwner = nullptr);
};
class TFrCfgEditDrillingSpindle : public TFrCfgEditFacetPages
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditDrillingSpindle(QWidget *AOwner = nullptr);
};
class TFrCfgEditHorizontalDrillingSpindle : public TFrCfgEditFacetPages
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditHorizontalDrillingSpindle(QWidget *AOwner = nullptr);
};
class TFrCfgEditChgSpindle : public TFrCfgEditFacetPages
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditChgSpindle(QWidget *AOwner = nullptr);
};
class TFrCfgEditFixedSpindle : public TFrCfgEditFacetPages
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditFixedSpindle(QWidget *AOwner = nullptr);

protected:
    int PageHelp(int Page) const override;
};
class TFrCfgEditDrillingUnit : public TFrCfgEditFacetPages
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditDrillingUnit(QWidget *AOwner = nullptr);

protected:
    int PageHelp(int Page) const override;
};
class TFrCfgEditCarrier : public TFrCfgEditFacetPages
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditCarrier(QWidget *AOwner = nullptr);
};
class TFrCfgEditToolHolder : public TFrCfgEditFacetPages
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditToolHolder(QWidget *AOwner = nullptr);
};
class TFrCfgEditRotatedToolHolder : public TFrCfgEditFacetPages
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditRotatedToolHolder(QWidget *AOwner = nullptr);
};
class TFrCfgEditSlopedToolHolder : public TFrCfgEditFacetPages
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditSlopedToolHolder(QWidget *AOwner = nullptr);
};
class TFrCfgEditCustomHorizontalAggregate : public TFrCfgEditFacetPages
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditCustomHorizontalAggregate(QWidget *AOwner = nullptr);
};
class TFrCfgEditCustomMultiDrillAggregate : public TFrCfgEditFacetPages
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditCustomMultiDrillAggregate(QWidget *AOwner = nullptr);
};

// The cutting tools: the tool frame with their geometry on "Allgemein", distances and
// drive on "Geometrie" and their cutting data on "Schnittdaten".
class TFrCfgEditFacetTool : public TFrCfgEditCustomTool
{
    Q_OBJECT

public:
    // PageHelp: the help numbers of "Allgemein", "Geometrie" and "Schnittdaten".
    TFrCfgEditFacetTool(const QStringList &Common, const QStringList &Geometry, const QStringList &Cutting,
                        TCfgPictureKind Pictures, std::array<int, 3> PageHelp, QWidget *AOwner);
    int HelpContext() const override;
    TFrCfgFacet *FacetFrame(const QString &Name) const;
    // The explanation pictures of "Allgemein" and "Geometrie".
    TCfgExplanationPictures *Pictures() const { return FPictures; }

private:
    TCfgExplanationPictures *FPictures = nullptr;
    std::array<int, 3> FPageHelp;
};

class TFrCfgEditRouterTool : public TFrCfgEditFacetTool
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditRouterTool(QWidget *AOwner = nullptr);
};
class TFrCfgEditDrillTool : public TFrCfgEditFacetTool
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditDrillTool(QWidget *AOwner = nullptr);
};
class TFrCfgEditSawTool : public TFrCfgEditFacetTool
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEditSawTool(QWidget *AOwner = nullptr);
};

