/* FreeType's modules in the browser build (scripts/build-web-deps): the game's one font is a
 * TrueType font with its own hinting instructions, its labels drawn anti-aliased at normal
 * hinting. Kept: the TrueType driver (with its bytecode hinter), the table loader and the
 * anti-aliasing rasteriser. Dropped: the other font formats (Type 1, CFF, CID, PFR, Type 42,
 * Windows FNT, PCF, BDF) with their PostScript helpers and glyph-name tables, the one-bit
 * rasteriser, the signed-distance and SVG renderers, and the auto-hinter, which only light
 * hinting or a font without instructions would use. The labels draw pixel for pixel as with
 * every module in. */
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)
