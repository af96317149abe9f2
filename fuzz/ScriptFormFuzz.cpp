// A form file (text form, UTF-8) read against a small host of panels and buttons with
// text, number, Boolean, set, list and nested properties and a click event; the events
// are then wired to a compiled script.

#include "FuzzSupport.h"
#include "Script/ScriptEngine.h"
#include "Script/ScriptFormReader.h"
#include "Script/ScriptStdLib.h"

#include <memory>
#include <vector>

namespace
{

struct TFuzzFont {
    QString Name;
    std::int64_t Size = 8;
};

struct TFuzzControl {
    QString Name;
    QString Caption;
    std::int64_t Tag = 0;
    bool Down = false;
    TValue Anchors;
    TValue Lines;
    std::shared_ptr<TFuzzFont> Font = std::make_shared<TFuzzFont>();
    TScriptCallback OnClick;
};

void RegisterFormClasses(TScriptHost &Host, std::vector<std::shared_ptr<TFuzzControl>> &Created)
{
    auto font = Host.AddClass<TFuzzFont>(QStringLiteral("TFont"));
    font.Property(
            QStringLiteral("Name"), [](TFuzzFont &f) { return TValue(f.Name); },
            [](TFuzzFont &f, const TValue &v) { f.Name = v.AsString(); })
        .Property(
            QStringLiteral("Size"), [](TFuzzFont &f) { return TValue(f.Size); },
            [](TFuzzFont &f, const TValue &v) { f.Size = v.AsInteger(); });
    const TScriptClass *fontClass = &font.Class();
    auto control = Host.Unit(QStringLiteral("Controls")).AddClass<TFuzzControl>(QStringLiteral("TPanel"));
    const TScriptClass *controlClass = &control.Class();
    const auto factory = [&Created, controlClass](const TValue &) {
        auto object = std::make_shared<TFuzzControl>();
        Created.push_back(object);
        return TValue::Object(controlClass, object.get(), object);
    };
    control.FormFactory(factory)
        .Property(
            QStringLiteral("Name"), [](TFuzzControl &c) { return TValue(c.Name); },
            [](TFuzzControl &c, const TValue &v) { c.Name = v.AsString(); })
        .Property(
            QStringLiteral("Caption"), [](TFuzzControl &c) { return TValue(c.Caption); },
            [](TFuzzControl &c, const TValue &v) { c.Caption = v.AsString(); })
        .Property(
            QStringLiteral("Tag"), [](TFuzzControl &c) { return TValue(c.Tag); },
            [](TFuzzControl &c, const TValue &v) { c.Tag = v.AsInteger(); })
        .Property(
            QStringLiteral("Down"), [](TFuzzControl &c) { return TValue(c.Down); },
            [](TFuzzControl &c, const TValue &v) { c.Down = v.AsBoolean(); })
        .Property(
            QStringLiteral("Anchors"), [](TFuzzControl &c) { return c.Anchors; },
            [](TFuzzControl &c, const TValue &v) { c.Anchors = v; })
        .Property(
            QStringLiteral("Lines"), [](TFuzzControl &c) { return c.Lines; },
            [](TFuzzControl &c, const TValue &v) { c.Lines = v; })
        .Property(QStringLiteral("Font"),
            [fontClass](TFuzzControl &c) { return TValue::Object(fontClass, c.Font.get(), c.Font); })
        .Event(QStringLiteral("OnClick"),
            [](TFuzzControl &c, TScriptCallback handler) { c.OnClick = std::move(handler); });
    Host.Unit(QStringLiteral("Controls"))
        .AddClass<TFuzzControl, TFuzzControl>(QStringLiteral("TSpeedButton"), *controlClass)
        .FormFactory(factory);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    std::vector<std::shared_ptr<TFuzzControl>> created;
    RunRefusingQuietly([&] {
        TScriptEngine engine;
        RegisterStandardLibrary(engine.Host());
        RegisterFormClasses(engine.Host(), created);
        for (const bool ignoreUnknown : { false, true }) {
            RunRefusingQuietly([&] {
                TScriptFormReader reader(engine.Host());
                reader.SetIgnoreUnknownProperties(ignoreUnknown);
                const TScriptForm form
                    = reader.Read(QString::fromUtf8(FuzzBytes(Data, Size)), QStringLiteral("form.dfm"));
                engine.SetSource(QStringLiteral(
                    "procedure ActDrillExecute(Sender: TObject); begin end; begin end."));
                if (engine.Compile())
                    form.ConnectEvents(engine);
            });
        }
    });
    return 0;
}
