# Counts the code and the build share, read from the headers that hold them so that each is
# written once: the pictures the game deals from and the sizes its icon is drawn at.
set(QUELVARA_COUNTS_DIR ${CMAKE_CURRENT_LIST_DIR}/../src)

file(STRINGS ${QUELVARA_COUNTS_DIR}/engine/BoardGeometry.h line REGEX "kPictureCount = [0-9]+;")
string(REGEX MATCH "[0-9]+" QUELVARA_PICTURE_COUNT "${line}")

file(STRINGS ${QUELVARA_COUNTS_DIR}/pictures/IconSizes.h line REGEX "kIconSizes\\{")
string(REGEX MATCH "\\{([0-9, ]+)\\}" braces "${line}")
string(REPLACE " " "" sizes "${CMAKE_MATCH_1}")
string(REPLACE "," ";" QUELVARA_ICON_SIZES "${sizes}")

if(NOT QUELVARA_PICTURE_COUNT OR NOT QUELVARA_ICON_SIZES)
    message(FATAL_ERROR "The picture count or the icon sizes could not be read from their headers.")
endif()
