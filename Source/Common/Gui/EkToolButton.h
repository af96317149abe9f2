#pragma once
// The tool button of the frames and tool bars: its extra pictures (hot, disabled, down)
// follow its action's picture at a fixed distance in the image list, and its border is
// drawn only when it means something (pressed, or under the mouse). TEkToolBar is the
// tool bar the frames use: it keeps its pixel sizes.

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>
#include <memory>

class TEkToolButton;

// The link of a button to its action. It remembers the button's picture indexes at the
// moment it was attached, so that a new action picture moves the extra pictures along.
class TEkToolButtonActionLink
{
public:
    explicit TEkToolButtonActionLink(TEkToolButton &Button);

    // The action's picture became Value: the button shows it, and every extra picture
    // that is set keeps its recorded distance from the main picture.
    void SetImageIndex(int Value);

    int OrgImageIndex() const { return FOrgImageIndex; }
    int OrgHotIndex() const { return FOrgHotIndex; }
    int OrgDisabledIndex() const { return FOrgDisabledIndex; }
    int OrgDownIndex() const { return FOrgDownIndex; }

private:
    TEkToolButton &FButton;
    int FOrgImageIndex;
    int FOrgHotIndex;
    int FOrgDisabledIndex;
    int FOrgDownIndex;
};

class TEkToolButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(bool ShowDownBorder READ ShowDownBorder WRITE SetShowDownBorder)
    Q_PROPERTY(bool ShowHotBorder READ ShowHotBorder WRITE SetShowHotBorder)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int HotImageIndex READ HotImageIndex WRITE SetHotImageIndex)
    Q_PROPERTY(int DisabledImageIndex READ DisabledImageIndex WRITE SetDisabledImageIndex)
    Q_PROPERTY(int DownImageIndex READ DownImageIndex WRITE SetDownImageIndex)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)

public:
    explicit TEkToolButton(QWidget *parent = nullptr);
    ~TEkToolButton() override;
    TEkToolButton(const TEkToolButton &) = delete;
    TEkToolButton &operator=(const TEkToolButton &) = delete;

    bool ShowDownBorder() const { return FShowDownBorder; }
    void SetShowDownBorder(bool Value);
    bool ShowHotBorder() const { return FShowHotBorder; }
    void SetShowHotBorder(bool Value);

    // Indexes into Images (-1: none).
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    int HotImageIndex() const { return FHotImageIndex; }
    void SetHotImageIndex(int Value);
    int DisabledImageIndex() const { return FDisabledImageIndex; }
    void SetDisabledImageIndex(int Value);
    int DownImageIndex() const { return FDownImageIndex; }
    void SetDownImageIndex(int Value);
    void SetImages(const QList<QIcon> &Images);
    // The picture shown now: disabled, down or hot picture when set, else ImageIndex.
    int CurrentImageIndex() const;

    // Buttons of the same parent and group index (not 0) latch one another: pressing one
    // raises the others, except those of group -1, which ignore their group.
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }

    // Attaches the button to the action: clicks trigger it, and its caption, state and
    // picture index (the property "ImageIndex" when it has one) show on the button.
    void SetAction(QAction *Action);
    QAction *Action() const { return FAction; }
    TEkToolButtonActionLink *ActionLink() const { return FActionLink.get(); }

    bool MouseInControl() const { return FMouseInControl; }
    // True when the border is drawn: down with ShowDownBorder, or hot with ShowHotBorder.
    bool BorderVisible() const;
    // The option the button paints with (without a border when BorderVisible is false).
    QStyleOptionToolButton PaintOption() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void actionEvent(QActionEvent *event) override;
    // The action's properties arrive; CheckDefaults: the first take-over at attaching.
    void ActionChange(bool CheckDefaults);

private:
    void GroupButtonPressed();
    void UpdateIcon();

    bool FShowDownBorder = true;
    bool FShowHotBorder = true;
    bool FMouseInControl = false;
    int FImageIndex = -1;
    int FHotImageIndex = -1;
    int FDisabledImageIndex = -1;
    int FDownImageIndex = -1;
    int FGroupIndex = 0;
    int FActionImageIndex = -1; // the action's picture as last seen
    QList<QIcon> FImages;
    QPointer<QAction> FAction;
    std::unique_ptr<TEkToolButtonActionLink> FActionLink;
};

// A tool bar that keeps the picture size it was given: a change of the screen's scale
// or of the style leaves it as it is. A gradient background in its palette (the
// gradient visual styles) is painted in place of the style's panel.
class TEkToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit TEkToolBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
