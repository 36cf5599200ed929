/* FreeType's modules in the browser build (scripts/build-web-deps): the game's one font is a
 * hinted TrueType font, drawn anti-aliased. Kept: the TrueType driver and the table loader, the
 * auto-hinter (light hinting and unhinted glyphs use it), the glyph-name tables, and both
 * rasterisers. Dropped: the other font formats (Type 1, CFF, CID, PFR, Type 42, Windows FNT,
 * PCF, BDF) with their PostScript helpers, and the signed-distance and SVG renderers. */
FT_USE_MODULE(FT_Module_Class, autofit_module_class)
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, psnames_module_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)
FT_USE_MODULE(FT_Renderer_Class, ft_raster1_renderer_class)
