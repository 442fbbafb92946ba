# The page: the game in a web browser, for emcmake, linked into one
# self-contained build-web/pipelink.html. Natively only what needs no
# browser is built, for its tests: its key table and its reading of the
# page's address.
if(NOT EMSCRIPTEN)
  add_library(pipelink_web_keys STATIC ${CMAKE_CURRENT_LIST_DIR}/web_keys.cpp
                                       ${CMAKE_CURRENT_LIST_DIR}/web_address.cpp)
  target_link_libraries(pipelink_web_keys PUBLIC pipelink_flow)
  # Its tests hold the table up against the window's (pipelink_sdl), and the
# page's address up against the game's command line.
  if(PIPELINK_TESTS AND TARGET pipelink_sdl)
    pipelink_test_binary(web ${CMAKE_CURRENT_LIST_DIR}/tests pipelink_web_keys pipelink_sdl)
  endif()
  return()
endif()

# The day's boards and the records are text work that throws nothing of its
# own: without exceptions' cleanup around every string they are a fraction of
# the size.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/flow/daily.cpp ${PROJECT_SOURCE_DIR}/src/platform/calendar.cpp
                            ${PROJECT_SOURCE_DIR}/src/flow/records.cpp
                            ${CMAKE_CURRENT_LIST_DIR}/web_day.cpp ${CMAKE_CURRENT_LIST_DIR}/web_address.cpp
                            ${CMAKE_CURRENT_LIST_DIR}/web_records.cpp
                            PROPERTIES COMPILE_OPTIONS -fno-exceptions)
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(FILTER WEB_SOURCES EXCLUDE REGEX "/main\\.cpp$")
set(WEB_SHELL ${CMAKE_CURRENT_LIST_DIR}/shell.html)
set(CMAKE_EXECUTABLE_SUFFIX ".html")
add_executable(pipelink ${WEB_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(pipelink PRIVATE pipelink_flow)
target_link_options(pipelink PRIVATE
  -fexceptions
  # The linked module optimised for size rather than speed: the page is
  # held to 300 KB, and the passes' work is small either way.
  -Oz
  # The game's waits block; ASYNCIFY lets each one hand the browser its turn.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  # What never sleeps need not be able to stop and start again: the machine's
  # input, picture and bookkeeping, the browser's side of it but its sleep,
  # the address's reading, the set-up before the game starts (the
  # allocator too), the library (the game hands it nothing that
  # sleeps). ASYNCIFY otherwise instruments all that an indirect call might
  # reach, about a fifth of the page.
  "-sASYNCIFY_REMOVE=['pipelink::RealTimeMachine::RealTimeMachine*','pipelink::RealTimeMachine::~RealTimeMachine*','pipelink::RealTimeMachine::TakeInput*','pipelink::RealTimeMachine::DeliverDueKeys*','pipelink::RealTimeMachine::DeliverRecorded*','pipelink::RealTimeMachine::Present*','pipelink::RealTimeMachine::MaybePresent*','pipelink::RealTimeMachine::NextWake*','pipelink::RealTimeMachine::GraphErrorMsg*','pipelink::RealTimeMachine::ConsoleLine*','pipelink::RealTimeMachine::RandomizeSeed*','pipelink::GameClock::*','pipelink::NotesLine*','pipelink::(anonymous namespace)::ReadFlag*','pipelink::(anonymous namespace)::Diverged*','std::*','__cxxabiv1::*','__dynamic_cast','printf_core','out','pipelink::WebPlatform::WebPlatform*','pipelink::GestureRecogniser::*','pipelink::PointerQueue::*','pipelink::KeyQueue::*','pipelink::ReadAddress*','pipelink::Quoted*','pipelink::(anonymous namespace)::Decoded*','pipelink::(anonymous namespace)::WebBackend::Arrived*','pipelink::(anonymous namespace)::WebBackend::CloseAudio*','pipelink::(anonymous namespace)::WebBackend::ConsoleLine*','pipelink::(anonymous namespace)::WebBackend::GraphicsError*','pipelink::(anonymous namespace)::WebBackend::Now*','pipelink::(anonymous namespace)::WebBackend::OnKeyDown*','pipelink::(anonymous namespace)::WebBackend::OnVisibility*','pipelink::(anonymous namespace)::WebBackend::OpenAudio*','pipelink::(anonymous namespace)::WebBackend::PauseAudio*','pipelink::(anonymous namespace)::WebBackend::Show*','pipelink::(anonymous namespace)::WebBackend::StartGraphics*','pipelink::(anonymous namespace)::WebBackend::StopGraphics*','pipelink::(anonymous namespace)::WebBackend::TakeInput*','pipelink::(anonymous namespace)::WebBackend::Tone*','pipelink::(anonymous namespace)::WebBackend::WallClock*','pipelink::(anonymous namespace)::WebBackend::~WebBackend*','pipelink::(anonymous namespace)::WebBackend::WebBackend*','(anonymous namespace)::Publish*','pipelink::Game::Game*','pipelink::Randomize*','pipelink::RealTimeMachine::CloseGraph*','pipelink::RealTimeMachine::IntroShowing*','pipelink::RealTimeMachine::CloseAudioIfDue*','pipelink::(anonymous namespace)::WebBackend::SetHidden*','pipelink::RealTimeMachine::KeysShown*','operator new*','operator delete*','__wasm_call_ctors','pipelink::CommandLine::CommandLine*','pipelink::AddressReading::~AddressReading*','pipelink::MachineOptions::MachineOptions*','pipelink::KeyLegendEntries*','pipelink::PlaybackDiverged::PlaybackDiverged*','pipelink::RealTimeMachine::OpenDevice*','byn*-shared*std::__2::__unique_if<pipelink::WebPlatform>*','byn*-shared*std::__2::allocator_traits*','pipelink::GameRecorder::*','pipelink::EndNow*','pipelink::EncodeRecording*','pipelink::DecodeRecording*','pipelink::ReadRecording*','pipelink::RecordingBytesFromLink*','pipelink::Base64Url*','pipelink::Crc32*','pipelink::EndDifference*','pipelink::PlaybackOptions*','pipelink_recording','pipelink::RecordingRun::*','CheckedRecording*','pipelink::(anonymous namespace)::VirtualBackend::*','pipelink::Recording::*','pipelink::RecordedInput*','pipelink::ParseRecords*','pipelink::RecordsText*','pipelink::Summarize*','pipelink::SummaryLines*','pipelink::PanelLines*','pipelink::ResultLine*','pipelink::MergeRecords*','pipelink::RecordOfGame*','pipelink::ShowPageRecords*','pipelink::AddPageRecord*','pipelink_records_import','pipelink::(anonymous namespace)::ParseGameLine*','pipelink::(anonymous namespace)::ReadRecords*','pipelink::(anonymous namespace)::ShowRecordsInPanel*','pipelink::LocalStampAt*','pipelink::IsoStamp*']"
  # One file: the wasm and the script inside the page.
  -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=createPipelink -sENVIRONMENT=web -sMINIFY_HTML=0
  -sINITIAL_MEMORY=16MB
  # The script reads only what the page hands it.
  "-sINCOMING_MODULE_JS_API=['print','printErr','onRuntimeInitialized','instantiateWasm']"
  # The small allocator: the game allocates little, and seldom.
  -sMALLOC=emmalloc
  --shell-file ${WEB_SHELL})
set_target_properties(pipelink PROPERTIES LINK_DEPENDS ${WEB_SHELL}
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
