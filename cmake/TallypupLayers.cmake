# The layers of src/: one folder, one library each, lowest first, with the
# layers its code may include. src/CMakeLists.txt links every library to
# exactly these, and the layer check (cmake/CheckLayers.cmake, run by CTest)
# fails on an #include outside them and on a README table that disagrees.
# A new dependency is one word here and the same word in the README.
set(TALLYPUP_LAYERS)
macro(tallypup_layer folder target)
  list(APPEND TALLYPUP_LAYERS ${folder})
  set(TALLYPUP_LAYER_${folder}_TARGET ${target})
  set(TALLYPUP_LAYER_${folder}_USES ${ARGN})
endmacro()

#              folder      library              may use
tallypup_layer(Foundation  tallypup_foundation)
tallypup_layer(Models      tallypup_models      Foundation)
tallypup_layer(Market      tallypup_market      Foundation Models)
tallypup_layer(Pet         tallypup_pet         Foundation Models)
tallypup_layer(News        tallypup_news        Foundation Models Market)
tallypup_layer(Store       tallypup_store       Foundation Models Market News)
tallypup_layer(ViewModels  tallypup_viewmodels  Foundation Models Market Pet News Store)
tallypup_layer(Platform    tallypup_platform    Foundation Models Market News Store)
tallypup_layer(Views       tallypup_widgets     Foundation Models Market Pet News Store ViewModels Platform)
tallypup_layer(App         tallypup             Foundation Models Market Pet News Store ViewModels Platform Views)

# The view layer's two sides are arranged alike: each window's folder under
# ViewModels/ has a twin of the same name under Views/ and the reverse, so a
# widget's logic is found at the same relative path. Folders that several
# windows share live on one side only.
set(TALLYPUP_MIRRORED_LAYERS ViewModels Views)
set(TALLYPUP_SHARED_VIEW_FOLDERS Shared Kit Pet Sheets)
