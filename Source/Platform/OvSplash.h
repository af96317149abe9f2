#pragma once
// The splash module and the about box, which doubles as the splash window.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <functional>

class QLabel;

class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    // APictureFile: the splash picture of the folder settings.
    explicit TAboutBox(const QString &APictureFile, QWidget *parent = nullptr);
    ~TAboutBox() override;

    bool AutoClose() const { return FAutoClose; }
    void SetAutoClose(bool Value) { FAutoClose = Value; }
    QString VersionText() const;
    bool PictureShown() const;
    bool Transparent() const { return FTransparent; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void CloseIfAuto();

    bool FAutoClose = true;
    bool FTransparent = false;
    QLabel *FPicture = nullptr;
    QLabel *FNotFound = nullptr;
    QLabel *FVersion = nullptr;
};

class TdmSplash : public QObject
{
    Q_OBJECT
public:
    // AShowSplash: the system setting ShowSplash; APictureFile: the splash picture.
    TdmSplash(bool AShowSplash, const QString &APictureFile, QObject *AOwner = nullptr);
    ~TdmSplash() override;

    // Closes the splash (closing frees it).
    void StartUpFinished();
    // Shows the splash again for the shutdown.
    void ShutDownBegin();
    // The splash window, created when missing.
    TAboutBox *Splash();
    bool HasSplash() const { return !FSplash.isNull(); }
    // How many splash windows have been created (tests).
    int SplashCount() const { return FSplashCount; }

private:
    void ShowSplash();

    bool FShowSplash;
    QString FPictureFile;
    QPointer<TAboutBox> FSplash;
    int FSplashCount = 0;
};

// How the global store's Info command makes the about box (shown without staying on
// top, so it closes itself on a click or when another window is activated; it frees
// itself when closed).
using TAboutBoxClass = std::function<TAboutBox *(const QString &APictureFile)>;
extern TAboutBoxClass AboutBoxClass;

// The splash module of the running program (null before and after).
extern TdmSplash *dmSplash;

// The build number the about box shows.
constexpr int cBuildNumber = 63;
