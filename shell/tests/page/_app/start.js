// Marks the page ready once the module (allowed by its hash) has run.
document.getElementById('status').textContent = 'ready';
window.moduleRan = true;
