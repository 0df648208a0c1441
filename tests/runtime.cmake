# Runtime layer tests are added here.
