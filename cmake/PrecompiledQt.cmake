# The Qt Widgets headers every file of the window's rooms includes, compiled once for all of them
# rather than once for each file (the rooms build with the same flags, so they share it).
# quelvara_precompile_qt(<target>): <target> links Qt6::Widgets.
option(QUELVARA_PRECOMPILE_QT "Precompile the Qt headers the window's rooms include" ON)
if(QUELVARA_PRECOMPILE_QT)
    # Written only when missing or changed: a fresh file at every configure would compile the
    # headers again at every `make run`.
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/qt_headers.cpp CONTENT "")
    add_library(quelvara_qt_headers STATIC ${CMAKE_BINARY_DIR}/qt_headers.cpp)
    target_link_libraries(quelvara_qt_headers PRIVATE Qt6::Widgets)
    target_precompile_headers(quelvara_qt_headers PRIVATE
        <QByteArray> <QString> <QStringList> <QObject> <QColor> <QImage> <QPainter> <QWidget>
        <QDialog> <QLabel>)
endif()
function(quelvara_precompile_qt target)
    if(QUELVARA_PRECOMPILE_QT)
        target_precompile_headers(${target} REUSE_FROM quelvara_qt_headers)
    endif()
endfunction()
