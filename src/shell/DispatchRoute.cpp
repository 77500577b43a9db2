/*
 * Turns an action tag into a route, which is the window's own case plus the content it needs, and
 * decides whether that route can be carried out now. RouteTag is a fixed table without state. Its
 * result goes, with the same tag, into RouteAvailable, which asks hasFrame about the route's
 * content id or about ids fixed here. Tags without a case are judged by their number instead. The
 * password check stands apart from both.
 */
#include "DispatchRoute.h"

#include "ContentTable.h"
#include "TShellState.h"

TRoute RouteTag(int tag)
{
    // Without an id the route keeps -1, so a case built that way must not be looked up through
    // ContentId.
    const auto only = [](TMainCase c, int id = -1) { return TRoute{c, id, QString()}; };
    const auto show = [](int id) { return TRoute{TMainCase::ShowContent, id, QString()}; };
    const auto unless = [](int id, const QString& frame) { return TRoute{TMainCase::ShowContentUnlessFrame, id, frame}; };
    switch (tag) {
    case 102: case 105: case 106: case 111: case 112: case 113: case 219:
        return only(TMainCase::ProfileCommand);
    case 107: return only(TMainCase::Preferences);
    case 108: return only(TMainCase::About);
    case 110: return only(TMainCase::Abort);
    case 121: return unless(1, FrameNames::kLoggerOverview);
    case 122: return unless(2, FrameNames::kSensorView);
    case 123: return unless(3, FrameNames::kExportData);
    case 124: return only(TMainCase::ClearLocalData);
    case 131: case 132: case 133: case 134: case 135: case 141:
        return only(TMainCase::DeviceCommand);
    case 136: return show(32);
    case 137: return show(33);
    case 138: return show(34);
    case 139: return show(35);
    case 201: return only(TMainCase::ConfigGeneral);
    case 202: return {TMainCase::LoggerProgram, 10, FrameNames::kProgramDevice};
    case 203: return only(TMainCase::Terminal, 19);
    case 204: return show(20);
    case 205: return show(21);
    case 215: return only(TMainCase::RetrieveConfig);
    case 221: return only(TMainCase::AutoUpgrade);
    case 222: return only(TMainCase::CheckWeb);
    case 301: case 305: return {TMainCase::Conversion, 10, FrameNames::kProgramDevice};
    case 306: return only(TMainCase::CalibGraph, 29);
    case 401: return show(22);
    case 403: return only(TMainCase::RetrieveCalibration);
    case 407: return show(28);
    case 408: return show(30);
    case 409: return show(31);
    case 412: return show(23);
    // Tags 421 and 422 both lead to content 24, but only 421 has a case of its own.
    case 421: return only(TMainCase::IntegerDatabasePublic, 24);
    case 422: return show(24);
    case 423: return show(25);
    default: return only(TMainCase::None);
    }
}

bool IntegerDatabasePasswordMatches(const QString& typed, const QString& expected)
{
    // An empty expected text matches nothing; without that test a blank entry would be trimmed to
    // empty and equal it.
    return !expected.isEmpty() && typed.trimmed() == expected;
}

namespace {

bool AnyEditor(const std::function<bool(int)>& hasFrame)
{
    for (const int id : kEditorContentIds)
        if (hasFrame(id))
            return true;
    return false;
}

// Tags without a case of the window's own belong to the frame that acts on
// them: such a command can do something only when that frame exists.
bool FrameCommandAvailable(int tag, const std::function<bool(int)>& hasFrame)
{
    switch (tag) {
    case 101: // New: no frame and no case act on it
    case 220: // Log SDI12 info: likewise
        return false;
    case 142:
        return hasFrame(1);
    case 206:
        return hasFrame(19);
    case 211: case 212: case 213: case 214: case 217: case 218:
        // One registered editor of any model is enough; the open profile's type is not asked,
        // unlike for ConfigGeneral.
        return AnyEditor(hasFrame);
    case 223: case 224: case 225: case 226: case 227:
        return hasFrame(10);
    case 402: case 404: case 405: case 406: case 411: case 413:
        return hasFrame(22);
    default:
        // Unlisted tags stay enabled, so a new command that depends on a frame needs an entry
        // above.
        return true;
    }
}

} // namespace

bool RouteAvailable(int tag, const TRoute& route, int loggerType, const std::function<bool(int)>& hasFrame)
{
    switch (route.Case) {
    case TMainCase::None:
        return FrameCommandAvailable(tag, hasFrame);
    case TMainCase::Preferences:
    case TMainCase::About:
    case TMainCase::Abort:
    case TMainCase::AutoUpgrade:
        return true;
    case TMainCase::ShowContent:
    case TMainCase::ShowContentUnlessFrame:
    case TMainCase::LoggerProgram:
    case TMainCase::Terminal:
    case TMainCase::Conversion:
    case TMainCase::IntegerDatabasePublic:
        return hasFrame(route.ContentId);
    case TMainCase::CalibGraph:
        // Only types 17 and 18 depend on frame 29; type 0 (no open profile) passes without it.
        return hasFrame(route.ContentId) || (loggerType != 17 && loggerType != 18);
    case TMainCase::ConfigGeneral:
    case TMainCase::RetrieveConfig: {
        // The type may have no editor, so the result is tested before its content id is read.
        const auto editor = EditorForLoggerType(loggerType);
        return editor && hasFrame(editor->ContentId);
    }
    case TMainCase::ProfileCommand:
        // The offline wizard ends in the editor of the chosen model.
        return tag != 219 || AnyEditor(hasFrame);
    case TMainCase::DeviceCommand:
        return true;
    case TMainCase::CheckWeb:
        return true;
    case TMainCase::RetrieveCalibration: // the calibration frame reads the device itself
        // RouteTag gives this case no content id, so frame 22 is named directly.
        return hasFrame(22);
    case TMainCase::ClearLocalData: // needs the local-data dialog of the profile store
        return false;
    }
    // Reached only by a value outside the enumerators, as each has its case; without a default,
    // compilers can warn about a new one.
    return false;
}
