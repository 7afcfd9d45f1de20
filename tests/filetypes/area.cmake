# The tests register made-up file types in HKEY_CLASSES_ROOT of the shared prefix, and the file-type
# tests read the whole list of registrations: such areas take turns.
set_tests_properties(filetypes PROPERTIES RESOURCE_LOCK zel2_classes_root)
