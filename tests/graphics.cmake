# Graphics layer tests are added here.
