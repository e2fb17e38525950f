import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

// The server serves the bundle from its web/ folder at the site root; during
// development the API calls go to a locally running server.
export default defineConfig({
  plugins: [react()],
  base: './',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    chunkSizeWarningLimit: 1500,
  },
  server: {
    proxy: { '/api': process.env.SALARY_BASE_URL ?? 'http://127.0.0.1:8088' },
  },
});
