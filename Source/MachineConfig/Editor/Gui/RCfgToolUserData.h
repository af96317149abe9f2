#pragma once
// The operating values of a tool as a read-only page: the values' XML turned into HTML
// by the configured style sheet (the variant for the access level and language), shown
// in a text browser that reports every link before following it. Links
// orvano://reset/n reset value n after one question; the button resets all values.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"

class QPushButton;
class QTextBrowser;
class QUrl;
class IToolUserData;
class TAbstractTool;

class TFrCfgToolUserData : public TFrEditBaseFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgToolUserData(QWidget *AOwner = nullptr);
    ~TFrCfgToolUserData() override;

    void DataChanged() override;
    void UpdateControls() override;
    void LoadData() override;

    // The configured style sheet (full path); by default the one the path settings name.
    QString StyleSheetFile() const { return FStyleSheetFile; }
    void SetStyleSheetFile(const QString &Value) { FStyleSheetFile = Value; }
    // The language extension of the variants; by default the language manager's.
    QString Language() const;
    void SetLanguage(const QString &Value) { FLanguage = Value; FLanguageSet = true; }

    // Yes/No warning question and information message; replaceable for tests.
    std::function<bool(const QString &Text)> Question;
    std::function<void(const QString &Text)> Information;

    QTextBrowser *Browser() const { return FBrowser; }
    QPushButton *ResetButton() const { return FBtnReset; }
    // The page last shown.
    const QString &PageText() const { return FPageText; }
    QString PageFileName() const;

    void UpdateUserDataView();
    // Answers whether the browser may follow Url.
    bool HandleUserDataLink(const QUrl &Url);
    void ResetAllUserData();

private:
    std::vector<double> UserDataValues() const;
    void SetUserDataValue(int Index, double Value);

    IToolUserData *FToolUserDataIntf = nullptr;
    TAbstractTool *FTool = nullptr;
    QTextBrowser *FBrowser = nullptr;
    QPushButton *FBtnReset = nullptr;
    QString FStyleSheetFile;
    QString FLanguage;
    bool FLanguageSet = false;
    QString FPageText;
    QString FWrittenPage;
};
