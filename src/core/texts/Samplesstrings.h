/*
 * Holds the wordings that the data views put into column headings, channel lists, export messages
 * and chart-editing dialogs. A heading is made by joining a channel name and a suffix, while the
 * export texts stand alone or take arguments. The constants are immutable, and All gives their
 * addresses for code that has to go through the whole group.
 */
#pragma once

#include "Texts.h"

// Column suffixes, channel names, export and chart-editing texts of the data
// views. Suffixes begin with a space. Always shown in English.
// Placeholders are printf style and filled in order by the code that shows
// the text.
namespace Samplesstrings {
// The leading space is part of the value, so the caller joins without adding one: "Supply Voltage"
// and this suffix give "Supply Voltage (Min)". Trimming it would run the two together.
inline constexpr TText Min{"Samplesstrings", "Min", " (Min)"};
inline constexpr TText Max{"Samplesstrings", "Max", " (Max)"};
inline constexpr TText Deviation{"Samplesstrings", "Deviation", " (Deviation)"};
inline constexpr TText FlowTotal{"Samplesstrings", "FlowTotal", " (Flow/Total)"};
inline constexpr TText CheckCount{"Samplesstrings", "CheckCount", " (Check Count)"};
inline constexpr TText SamplerOnSample{"Samplesstrings", "SamplerOnSample", " (On Sample)"};
inline constexpr TText SamplerTrigSample{"Samplesstrings", "SamplerTrigSample", " (On Trigger)"};
inline constexpr TText SamplerLastSample{"Samplesstrings", "SamplerLastSample", " (Bottle Last Sample)"};
inline constexpr TText SamplerFirstSample{"Samplesstrings", "SamplerFirstSample", " (Bottle First Sample)"};
// From here on the names have no leading space, since they begin a heading and do not follow one.
inline constexpr TText Camera{"Samplesstrings", "Camera", "Camera"};
inline constexpr TText Restarts{"Samplesstrings", "Restarts", "Logger Restarts"};
inline constexpr TText Supply{"Samplesstrings", "Supply", "Supply Voltage"};
inline constexpr TText Battery{"Samplesstrings", "Battery", "Battery Voltage"};
inline constexpr TText IntTemp{"Samplesstrings", "IntTemp", "Internal Temperature"};
inline constexpr TText RSSI{"Samplesstrings", "RSSI", "RSSI"};
inline constexpr TText SMS{"Samplesstrings", "SMS", "SMS Received"};
inline constexpr TText Voice{"Samplesstrings", "Voice", "Voice Call"};
inline constexpr TText ImageTaken{"Samplesstrings", "ImageTaken", "Image Taken"};
inline constexpr TText Latitude{"Samplesstrings", "Latitude", "Latitude"};
inline constexpr TText Longitude{"Samplesstrings", "Longitude", "Longitude"};
inline constexpr TText Altitude{"Samplesstrings", "Altitude", "Altitude"};
inline constexpr TText DateTimeHeader{"Samplesstrings", "DateTimeHeader", "Date/Time"};
inline constexpr TText NoRecords{"Samplesstrings", "NoRecords", "There are no samples to export."};
inline constexpr TText ExportComplete{"Samplesstrings", "ExportComplete", "Sample Export Complete"};
// Tells of an auto export that stopped for want of a setting; NoExportImagesFolder is its
// counterpart for pictures.
inline constexpr TText NoExportFileName{"Samplesstrings", "NoExportFileName", "No Export Folder has been defined in your preferences. Auto export could not be completed."};
inline constexpr TText NoExportImagesFolder{"Samplesstrings", "NoExportImagesFolder", "No Images Folder has been defined in your preferences. Auto export could not be completed."};
inline constexpr TText ErrorExporting{"Samplesstrings", "ErrorExporting", "Could not export to file. Make sure the destination folder exists and that the file is not already open."};
inline constexpr TText ImgExportComplete{"Samplesstrings", "ImgExportComplete", "Image Export Complete"};
// Takes the file as its argument, whereas ExportComplete has no placeholder and can be shown as it
// stands.
inline constexpr TText ExportCompleteFile{"Samplesstrings", "ExportCompleteFile", "Sample Export Complete: %s"};
// Both counts are %s, so they must be turned into text first; passing integers would break the
// formatting. The rows held come first and the limit second, for example "1,200,000" and
// "1,048,576". The text also promises that nothing was written, so the check has to come before
// the file is touched.
inline constexpr TText WorkbookTooLarge{"Samplesstrings", "WorkbookTooLarge", "The period holds %s rows of samples, more than one Excel worksheet can take (%s). Nothing was written. Export a shorter period, or choose Comma Separated Values (*.csv)."};
inline constexpr TText ReplaceExportFile{"Samplesstrings", "ReplaceExportFile", "%s already exists.\r\nDo you want to replace it?"};
// Stands in for a channel that has no name. The identifier is passed as text, so "12" gives "ID
// 12".
inline constexpr TText UnnamedChannel{"Samplesstrings", "UnnamedChannel", "ID %s"};
// Covers a picture with no bytes at all; PictureNotJpeg is for one that has data which cannot be
// decoded.
inline constexpr TText PictureEmpty{"Samplesstrings", "PictureEmpty", "This picture cannot be shown: it holds no data."};
inline constexpr TText PictureNotJpeg{"Samplesstrings", "PictureNotJpeg", "This picture cannot be shown: its data cannot be read as a JPEG picture."};
// The editing texts come in pairs: the one ending in 1 is the short caption and the one ending in
// 2 the prompt for the new value.
inline constexpr TText EditChartTitle1{"Samplesstrings", "EditChartTitle1", "Edit Chart Title"};
inline constexpr TText EditChartTitle2{"Samplesstrings", "EditChartTitle2", "Enter a new title for the Chart"};
inline constexpr TText EditSeriesTitle1{"Samplesstrings", "EditSeriesTitle1", "Edit Series Name"};
inline constexpr TText EditSeriesTitle2{"Samplesstrings", "EditSeriesTitle2", "Enter a new name for the Series"};
inline constexpr TText EditPlotAxis1{"Samplesstrings", "EditPlotAxis1", "Edit Axis Title"};
inline constexpr TText EditPlotAxis2{"Samplesstrings", "EditPlotAxis2", "Enter a new title for the Vertical Axis"};

// Extend this together with the declarations; an omitted text still compiles and is simply absent
// from the walk.
inline constexpr const TText* All[] = {
    &Min, &Max, &Deviation, &FlowTotal, &CheckCount, &SamplerOnSample, &SamplerTrigSample, &SamplerLastSample,
    &SamplerFirstSample, &Camera, &Restarts, &Supply, &Battery, &IntTemp, &RSSI, &SMS, &Voice, &ImageTaken,
    &Latitude, &Longitude, &Altitude, &DateTimeHeader, &NoRecords, &ExportComplete, &NoExportFileName,
    &NoExportImagesFolder, &ErrorExporting, &ImgExportComplete, &ExportCompleteFile, &WorkbookTooLarge, &ReplaceExportFile, &UnnamedChannel, &PictureEmpty, &PictureNotJpeg, &EditChartTitle1, &EditChartTitle2,
    &EditSeriesTitle1, &EditSeriesTitle2, &EditPlotAxis1, &EditPlotAxis2
};
} // namespace Samplesstrings
