#include "MachineConfig/Editor/Gui/RCfgToolUserData.h"

#include "MachineConfig/Editor/OvCfgUserDataPage.h"
#include "MachineConfig/Types/OvCfgBaseToolTypes.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include "Common/EkLanguageManager.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/OvFileSave.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TFrCfgToolUserData::TFrCfgToolUserData(QWidget *AOwner)
    : TFrEditBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("FrCfgToolUserData"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FBrowser = new QTextBrowser(this);
    FBrowser->setObjectName(QStringLiteral("brwData"));
    // Every link comes to us first; the browser follows only what we let through.
    FBrowser->setOpenLinks(false);
    layout->addWidget(FBrowser, 1);
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    FBtnReset = new QPushButton(tr("Zurücksetzen"), this);
    FBtnReset->setObjectName(QStringLiteral("btnReset"));
    bar->addWidget(FBtnReset);
    layout->addLayout(bar);
    connect(FBtnReset, &QPushButton::clicked, this, [this] { ResetAllUserData(); });
    connect(FBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl &Url) {
        if (HandleUserDataLink(Url))
            FBrowser->setSource(Url);
    });
    if (TGlbCfgPathes *pathes = GlbCfgPathes())
        FStyleSheetFile = pathes->FullDefaultStyleName();
    Question = [this](const QString &Text) {
        return QMessageBox::warning(this, QString(), Text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    Information = [this](const QString &Text) { QMessageBox::information(this, QString(), Text); };
    UpdateControls();
}

TFrCfgToolUserData::~TFrCfgToolUserData()
{
    if (!FWrittenPage.isEmpty())
        QFile::remove(FWrittenPage);
}

QString TFrCfgToolUserData::Language() const
{
    return FLanguageSet ? FLanguage : LanguageManager().LangExt();
}

QString TFrCfgToolUserData::PageFileName() const
{
    return FStyleSheetFile.isEmpty() ? QString() : UserDataHtmlFileName(FStyleSheetFile);
}

void TFrCfgToolUserData::DataChanged()
{
    TFrEditBaseFrame::DataChanged();
    FToolUserDataIntf = Supports<IToolUserData>(Data());
    FTool = dynamic_cast<TAbstractTool *>(Data());
}

void TFrCfgToolUserData::UpdateControls()
{
    TFrEditBaseFrame::UpdateControls();
    FBtnReset->setEnabled(FToolUserDataIntf != nullptr && AccessLevel() < 4);
}

void TFrCfgToolUserData::LoadData()
{
    TFrEditBaseFrame::LoadData();
    UpdateUserDataView();
}

std::vector<double> TFrCfgToolUserData::UserDataValues() const
{
    std::vector<double> values;
    if (FToolUserDataIntf)
        for (int i = 0; i < FToolUserDataIntf->UserDataCount(); ++i)
            values.push_back(FToolUserDataIntf->UserData(i));
    return values;
}

void TFrCfgToolUserData::SetUserDataValue(int Index, double Value)
{
    // The values are written through the tool; the interface only reads them.
    if (FTool && Index >= 0 && Index < FTool->UserDataCount()) {
        FTool->SetUserData(Index, Value);
        FTool->Change();
    }
}

void TFrCfgToolUserData::UpdateUserDataView()
{
    QString page;
    if (!FToolUserDataIntf)
        page = NoUserDataPage();
    else {
        const QByteArray xml = UserDataXml(UserDataValues(), QLocale().decimalPoint().at(0));
        const QString sheet = FStyleSheetFile.isEmpty()
            ? QString()
            : FindStyleSheetVariant(FStyleSheetFile, AccessLevel(), Language());
        if (!sheet.isEmpty() && QFile::exists(sheet))
            page = TransformUserData(xml, sheet);
        else
            page = QString::fromUtf8(xml);
    }
    FPageText = page;
    FBrowser->setSource(QUrl());
    FBrowser->clear();
    const QString file = PageFileName();
    // The page is read again from a file beside the style sheet so that its relative
    // links resolve there. A folder the user may not write (a protected configuration)
    // gets the page shown as it is, its links resolved against the same folder: the view
    // never fails for its scratch file.
    if (!file.isEmpty() && SaveFileContent(file, page.toUtf8()).isEmpty()) {
        FWrittenPage = file;
        FBrowser->setSource(QUrl::fromLocalFile(file), QTextDocument::HtmlResource);
        return;
    }
    if (!file.isEmpty()) {
        FBrowser->document()->setBaseUrl(QUrl::fromLocalFile(file));
        FBrowser->setSearchPaths({ QFileInfo(file).absolutePath() });
    }
    FBrowser->setHtml(page);
}

bool TFrCfgToolUserData::HandleUserDataLink(const QUrl &Url)
{
    const int count = FToolUserDataIntf ? FToolUserDataIntf->UserDataCount() : 0;
    const TUserDataLink link = ParseUserDataLink(Url.toString(), FToolUserDataIntf != nullptr, count);
    switch (link.Kind) {
    case TUserDataLink::Follow:
        return true;
    case TUserDataLink::Ignore:
        return false;
    case TUserDataLink::NoData:
        Information(tr("Keine Daten geladen!"));
        return false;
    case TUserDataLink::Reset:
        if (Question(tr("Möchten Sie den Wert wirklich zurücksetzen?"))) {
            SetUserDataValue(link.Index, 0);
            UpdateUserDataView();
        }
        return false;
    }
    return false;
}

void TFrCfgToolUserData::ResetAllUserData()
{
    if (!FToolUserDataIntf)
        return;
    if (!Question(tr("Möchten Sie wirklich alle Werte zurücksetzen?")))
        return;
    for (int i = 0; i < FToolUserDataIntf->UserDataCount(); ++i)
        SetUserDataValue(i, 0);
    UpdateUserDataView();
}
