# The application: main frame, drawing views, panes, dialogs, and the
# executable build/parvio.
add_library(ui_app STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/AboutDlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/AppMenus.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/AppStrings.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/AutoHidePanes.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/AutoHidePanes.h
  ${CMAKE_CURRENT_SOURCE_DIR}/ChildFrm.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ChildFrm.h
  ${CMAKE_CURRENT_SOURCE_DIR}/DlgSettingCDA.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/DocTemplate.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/DrawingSlot.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/MainFrm.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/MainFrm.h
  ${CMAKE_CURRENT_SOURCE_DIR}/MdiLayout.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/PaneCaption.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/PaneCaption.h
  ${CMAKE_CURRENT_SOURCE_DIR}/PaneRows.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Panes.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ParkingStatus.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ParkingStatus.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Parvio.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ParvioDoc.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ParvioView.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ParvioView.h
  ${CMAKE_CURRENT_SOURCE_DIR}/PollCycleDone.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/QtTranslations.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ReportList.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/StopSignal.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/WindowsDlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/WindowsDlg.h
  ${CMAKE_CURRENT_SOURCE_DIR}/AboutDlg.h
)
set_target_properties(ui_app PROPERTIES AUTOMOC ON)
target_link_libraries(ui_app PUBLIC ui editor_qt comm model platform_core platform_qt Qt6::Widgets Qt6::Gui)

add_executable(parvio ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(parvio PRIVATE ui_app)
set_target_properties(parvio PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The demonstration site's generator (its output is kept in examples/).
set(PARVIO_DEMO_DIR ${PROJECT_SOURCE_DIR}/tools/demo-site)
add_executable(make-demo-site ${PARVIO_DEMO_DIR}/MakeDemoSite.cpp ${PARVIO_DEMO_DIR}/DemoLayout.cpp)
target_link_libraries(make-demo-site PRIVATE editor model platform_core Qt6::Gui)
add_executable(parvio-grab ${PARVIO_DEMO_DIR}/GrabParvio.cpp)
target_link_libraries(parvio-grab PRIVATE ui_app)
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(parvio-grab-cda ${PARVIO_DEMO_DIR}/GrabDeviceStatus.cpp)
target_link_libraries(parvio-grab-cda PRIVATE ui_app Qt6::Test)
add_executable(parvio-grab-settings ${PARVIO_DEMO_DIR}/GrabSettings.cpp)
target_link_libraries(parvio-grab-settings PRIVATE ui_app)
