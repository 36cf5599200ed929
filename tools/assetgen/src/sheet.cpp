/*
 * Packs the frames of a sheet into rows and prints the result as an XML property list. layoutSheet
 * stores the positions and total size in the sheet, and sheetPlist prints what it finds there, so
 * the layout has to come first.
 */
#include "asset.h"

#include <algorithm>
#include <cstdio>

namespace assetgen {

void layoutSheet(Sheet& sheet, int maxWidth) {
    const int gutter = 2;
    int x = gutter, y = gutter, rowH = 0, width = 0;
    for (SheetFrame& f : sheet.frames) {
        // With maxWidth 100, three frames 40 wide start at 2, 44 and, as 86 + 42 passes 100, at 2
        // in a new row. The x > gutter test keeps an over-wide frame from opening a new row when
        // its own is still empty.
        if (x + f.w + gutter > maxWidth && x > gutter) {
            x = gutter;
            y += rowH + gutter;
            rowH = 0;
        }
        f.x = x;
        f.y = y;
        x += f.w + gutter;
        rowH = std::max(rowH, f.h);
        // x already includes the gutter after the frame, so width needs no extra margin.
        width = std::max(width, x);
    }
    sheet.width = width;
    sheet.height = y + rowH + gutter;
}

std::string sheetPlist(const Sheet& sheet) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\"><dict>\n"
                      "  <key>frames</key><dict>\n";
    char buf[512];
    for (const SheetFrame& f : sheet.frames) {
        // Frames are stored untrimmed and unrotated, so w and h serve as frame, colour rectangle
        // and source size alike.
        std::snprintf(buf, sizeof buf,
                      "    <key>%s</key><dict>\n"
                      "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
                      "      <key>offset</key><string>{0,0}</string>\n"
                      "      <key>rotated</key><false/>\n"
                      "      <key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>\n"
                      "      <key>sourceSize</key><string>{%d,%d}</string>\n"
                      "    </dict>\n",
                      f.name.c_str(), f.x, f.y, f.w, f.h, f.w, f.h, f.w, f.h);
        out += buf;
    }
    std::snprintf(buf, sizeof buf,
                  "  </dict>\n"
                  "  <key>metadata</key><dict>\n"
                  "    <key>format</key><integer>2</integer>\n"
                  "    <key>textureFileName</key><string>%s</string>\n"
                  "    <key>size</key><string>{%d,%d}</string>\n"
                  "  </dict>\n"
                  "</dict></plist>\n",
                  sheet.textureName.c_str(), sheet.width, sheet.height);
    out += buf;
    return out;
}

} // namespace assetgen
