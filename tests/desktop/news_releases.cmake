# cmake -DSOURCE=DIR -DNEWS=FILE -DVERSION=V -DOUT=FILE -P news_releases.cmake
# Writes the metainfo release entries the build takes from FILE (see news_checks.sh).
include(${SOURCE}/desktop/data/NewsReleases.cmake)
news_releases(${NEWS} ${VERSION} releases)
file(WRITE ${OUT} "${releases}\n")
